// Test entry: a QApplication on the offscreen platform, scripted prompts and dialogs installed
// by default, so that nothing ever blocks.
#include "support/scripted.h"

#include "platform/ui/application.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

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
