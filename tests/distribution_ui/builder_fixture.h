#pragma once
// The three setup windows as the program start creates them, over a temporary folder.
#include "distribution/ui/progress_window.h"
#include "distribution/ui/setup_builder.h"
#include "distribution/ui/setup_preview.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QStringList>
#include <QTreeWidget>
#include <gtest/gtest.h>

class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Add File with the files given (written into the temporary folder with these sizes).
    void addFiles(const QList<QPair<QString, qint64>>& files);
    // Clicks a row of the file list.
    void clickRow(int row);
    QStringList captions() const;
    QStringList mainEntries() const;
    QString mainFile() const { return b->Archivo_Principal->currentIndex() < 0 ? QString() : b->Archivo_Principal->currentText(); }

    testsupport::TempDir dir;
    testsupport::ScriptedPrompts prompts;
    testsupport::ScriptedDialogs dialogs;
    TFCrear_Instalacion* b = nullptr;
    TFPre_Inst* preview = nullptr;
    TFProgreso_Inst* progress = nullptr;

private:
    QString savedConfig_;
};
