/*
 * Builds the controls once, on the first show or the first ensureBuilt call. The flag is set
 * first, so a call back into ensureBuilt during building does nothing.
 */
#include "platform/ui/deferred_dialog.h"

namespace platform {

void DeferredDialog::ensureBuilt()
{
    if (built_)
        return;
    built_ = true;
    buildControls();
}

void DeferredDialog::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QDialog::setVisible(visible);
}

} // namespace platform
