// Test entry: a QApplication on the offscreen platform, scripted prompts and dialogs installed
// by default, so that nothing ever blocks.
#include "support/scripted.h"

#include "platform/ui/application.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Under AddressSanitizer the tests check memory errors, not leaks: the ctest property meant to say
// so never reached the tests (the list of properties splits at its ";"), and the leak check at exit
// crashed while reading a thread's dynamic TLS blocks after three of the settings window's tests.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    testsupport::installDefaultScripts();
    return RUN_ALL_TESTS();
}
