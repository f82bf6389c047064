#include "app/program.h"
#include "ide/ui/main_window.h"
#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    createWindows();
    FMain->showMaximized();
    const int rc = app.exec();
    destroyWindows();
    return rc;
}
