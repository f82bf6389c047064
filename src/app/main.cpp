/*
 * Starts the application: it sets the application name and prints a warning on standard error
 * unless controlCountsAnswered() holds. It then creates every window, shows the main one
 * maximized, runs the event loop, and destroys the windows afterwards.
 */
#include "app/program.h"
#include "ide/ui/character_count.h"
#include "ide/ui/main_window.h"
#include "platform/ui/application.h"

#include <cstdio>

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    if (!controlCountsAnswered())
        std::fprintf(stderr, "kestrune: the editor control counts characters along the text on every edit; "
                             "large files will be slow to edit\n");
    CrearVentanas();
    FMain->showMaximized();
    const int rc = app.exec();
    DestruirVentanas();
    return rc;
}
