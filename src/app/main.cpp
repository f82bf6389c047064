#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    return 0;
}
