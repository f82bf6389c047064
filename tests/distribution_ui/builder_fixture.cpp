/*
 * Creates the builder window and its preview and progress windows as the globals for each test,
 * with the configuration path pointed into the temporary folder, and undoes all of it afterwards.
 * The helpers click through the builder as a user would and read back its file list and main file
 * choices.
 */
#include "builder_fixture.h"

#include "platform/core/app_info.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

void BuilderTest::SetUp()
{
    savedConfig_ = Ruta_Config;
    Ruta_Config = dir.file(QStringLiteral("Config.ini"));
    b = FCrear_Instalacion = new TFCrear_Instalacion();
    b->ensureBuilt();  // as the user opens it
    preview = FPre_Inst = new TFPre_Inst();
    progress = FProgreso_Inst = new TFProgreso_Inst(b);
}

void BuilderTest::TearDown()
{
    // Deletes in the reverse order of creation, then clears the globals so no later code reaches a
    // deleted window, and restores the configuration path.
    delete progress;
    delete preview;
    delete b;
    FProgreso_Inst = nullptr;
    FPre_Inst = nullptr;
    FCrear_Instalacion = nullptr;
    Ruta_Config = savedConfig_;
}

void BuilderTest::addFiles(const QList<QPair<QString, qint64>>& files)
{
    QStringList paths;
    for (const auto& [name, size] : files)
        paths << dir.write(name, QByteArray(size, 'a'));
    // The scripted dialog answers Add File's request with these paths.
    dialogs.chooseFiles(paths);
    b->PageControl1->setCurrentWidget(b->Archivos);
    QTest::mouseClick(b->Button2, Qt::LeftButton);
}

void BuilderTest::clickRow(int row)
{
    QTreeWidgetItem* item = b->Lista->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    const QRect r = b->Lista->visualItemRect(item);
    // Clicks the row's centre in viewport coordinates, which is where visualItemRect places it.
    QTest::mouseClick(b->Lista->viewport(), Qt::LeftButton, {}, r.center());
}

QStringList BuilderTest::captions() const
{
    QStringList out;
    for (int i = 0; i < b->Lista->topLevelItemCount(); ++i)
        out << b->Lista->topLevelItem(i)->text(0);
    return out;
}

QStringList BuilderTest::mainEntries() const
{
    QStringList out;
    for (int i = 0; i < b->Archivo_Principal->count(); ++i)
        out << b->Archivo_Principal->itemText(i);
    return out;
}
