#pragma once
// Tesmor's own layout object, as the loader mapped it from the (patched) file.
#include <QByteArray>

namespace tesmor {

// A copy of the object's bytes, read through its volatile qualification.
QByteArray ownLayout();

} // namespace tesmor
