/*
 * Builds the setup programs the tests open, and drives their window the way a user would.
 * writeSetupProgram patches a copy of the stub image's slots, reads the slot values back out of
 * the patched layout, and writes the image with a package or a given tail behind it. openProgram
 * must run before typeFolder or clickInstall, because both use the window it creates. It also
 * points the window's desktop and applications folders inside the temporary folder and turns each
 * end of the program into a count in `ended`.
 */
#include "setup_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testsupport {

SetupProgram writeSetupProgram(const TempDir& dir, const Patch& patch, const std::vector<PackagedFile>& files,
                               const QByteArray* tail)
{
    QByteArray image = stubImage();
    const setup::LayoutPlace place = setup::locateLayout(image);
    // The main file is set to "juego" before the patch runs, so a patch can still replace it; an
    // empty Patch skips this step.
    setup::writeTextSlot(image, place, setup::Slot::ArchivoPrincipal, "juego");
    if (patch)
        patch(image, place);
    SetupProgram p;
    p.values = tesmor::readSlotValues(QByteArrayView(image).sliced(place.object, setup::kLayoutSize));
    // The counter is static, so it is shared by every test in the process and each program written
    // gets a new name, setup1, setup2 and so on, even when one test writes dozens of them.
    static int count = 0;
    p.path = dir.write(QStringLiteral("setup%1").arg(++count), image + (tail ? *tail : packageBytes(files)));
    return p;
}

void SetupWindowTest::TearDown()
{
    ins.reset();
}

void SetupWindowTest::open(const std::vector<PackagedFile>& files, const Patch& patch)
{
    openProgram(writeSetupProgram(dir, patch, files));
}

void SetupWindowTest::openProgram(const SetupProgram& program)
{
    QDir().mkpath(dir.file(QStringLiteral("Desktop")));
    ins = std::make_unique<TIns>(program.values, program.path);
    // Ending the program only adds one to `ended`, which lets a test check how many times Exit or
    // the end of a run ended it.
    ins->endProgram = [this] { ++ended; };
    ins->desktopFolder = dir.file(QStringLiteral("Desktop"));
    ins->applicationsFolder = dir.file(QStringLiteral("data/applications"));
    ins->show();
    QApplication::processEvents();
}

void SetupWindowTest::typeFolder(const QString& folder)
{
    ins->activateWindow();
    ins->edRuta->setFocus();
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, ins->edRuta);
    // Ctrl+A and then Delete empty the field first, so the typed text replaces whatever the slot
    // put there instead of being added to it.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_Delete);
    QTest::keyClicks(focused, folder);
}

void SetupWindowTest::clickInstall()
{
    QTest::mouseClick(ins->btnInstalar, Qt::LeftButton);
}

} // namespace testsupport
