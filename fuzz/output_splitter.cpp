// The output splitter on arbitrary bytes: cut into arbitrary reads (sizes drawn from a generator
// seeded by the first input byte), it must give the same entries and lines as the whole buffer
// at once, and no line may be empty, hold a NUL or exceed the line limit.
#include "tools/core/output_splitter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Run {
    QStringList entries;
    QStringList lines;
};

Run split(const char* data, qsizetype size, quint32 seed)
{
    Run run;
    StringListOutput out;
    OutputSplitter splitter(QStringLiteral("tqc.exe"), &out,
                            [&](const QString& line) { run.lines << line; });
    qsizetype at = 0;
    while (at < size) {
        qsizetype step = size - at;
        if (seed) {
            seed = seed * 1103515245u + 12345u;
            step = std::min<qsizetype>(step, qsizetype((seed >> 16) % 600) + 1);
        }
        splitter.feed(data + at, step);
        at += step;
    }
    splitter.finish();
    run.entries = out.entries;
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto n = qsizetype(size - 1);
    const Run whole = split(bytes, n, 0);
    const Run chunked = split(bytes, n, quint32(data[0]) + 1);
    if (whole.entries != chunked.entries || whole.lines != chunked.lines)
        abort();
    for (const QString& line : whole.lines)
        if (line.isEmpty() || line.size() > OutputSplitter::kLineLimit || line.contains(QChar(0)))
            abort();
    const qsizetype prefix = QStringLiteral("tqc.exe -> ").size();
    for (const QString& e : whole.entries)
        if (e.size() > prefix + OutputSplitter::kLineLimit)
            abort();
    return 0;
}
