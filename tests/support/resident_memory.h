#pragma once
// The process's resident memory as the kernel counts it: the current size and the peak since the
// last reset (VmHWM, reset through /proc/self/clear_refs).
#include <cstdint>

namespace testsupport {

// Resets the peak to the current resident size; false where the kernel does not allow it.
bool resetResidentPeak();
// Peak and current resident size in bytes (0 when /proc cannot tell).
std::int64_t residentPeak();
std::int64_t residentNow();

// Under AddressSanitizer, whose shadow memory and redzones add to every allocation, limits are
// scaled by this factor.
double sanitizerMemoryFactor();

} // namespace testsupport
