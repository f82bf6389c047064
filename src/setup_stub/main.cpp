// Tesmor: the setup program. Its slots come from its own layout object, its package from its own
// file at PosicionPaquete.
#include "platform/ui/application.h"
#include "platform/ui/layout_scale.h"
#include "setup_stub/core/tesmor_settings.h"
#include "setup_stub/layout_object.h"
#include "setup_stub/ui/inst.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    TIns window(tesmor::readSlotValues(tesmor::ownLayout()), QStringLiteral("/proc/self/exe"));
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    platform::centreOnScreen(&window);
    return app.exec();
}
