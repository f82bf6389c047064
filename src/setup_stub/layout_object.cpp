#include "setup_stub/layout_object.h"

#include "shared/default_layout.h"

// One object in its own section, constant-initialised: the writer patches it in the file, the
// optimiser may not fold its bytes, and the linker cannot move one slot against another.
extern const volatile setup::LayoutBytes tesmorLayout;
__attribute__((section(".tesmor_layout"), used)) constinit const volatile setup::LayoutBytes tesmorLayout =
    setup::makeDefaultLayout();

namespace tesmor {

QByteArray ownLayout()
{
    const auto* p = reinterpret_cast<const volatile unsigned char*>(&tesmorLayout);
    QByteArray out(setup::kLayoutSize, '\0');
    for (int i = 0; i < setup::kLayoutSize; ++i)
        out[i] = static_cast<char>(p[i]);
    return out;
}

} // namespace tesmor
