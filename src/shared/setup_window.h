#pragma once
// The setup program's window in the pixels of the original small font: its client area, which
// keeps a 4-pixel margin right of and below its controls (the Exit button ends at 471, 291).
// Tesmor's window and the builder's preview of it share these sizes.

namespace setup {

inline constexpr int kWindowClientWidth = 475;
inline constexpr int kWindowClientHeight = 295;

} // namespace setup
