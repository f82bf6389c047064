/*
 * Reads resident memory figures from Linux's /proc/self files and resets the peak through
 * clear_refs; a scale factor lets memory limits allow for AddressSanitizer.
 */
#include "support/resident_memory.h"

#include <fstream>
#include <string>

namespace testsupport {
namespace {

std::int64_t statusField(const char* name)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    // Matches the line that begins with the key, e.g. "VmHWM:", and stoll skips the spaces before
    // the number. Returns 0 when no line matches or the file cannot be opened.
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size())) * 1024;   // the kernel writes kB
    return 0;
}

} // namespace

bool resetResidentPeak()
{
    // Writing 5 resets the peak; a refused write leaves the stream failed, so the result is false.
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

std::int64_t residentPeak() { return statusField("VmHWM"); }
std::int64_t residentNow() { return statusField("VmRSS"); }

double sanitizerMemoryFactor()
{
#if defined(__SANITIZE_ADDRESS__)
    return 3.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 3.0;
#else
    return 1.0;
#endif
#else
    return 1.0;
#endif
}

} // namespace testsupport
