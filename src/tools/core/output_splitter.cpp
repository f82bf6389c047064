#include "tools/core/output_splitter.h"

#include "platform/core/text_codec.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Length of the run of bytes before the first CR or LF in [p, p + n) (n when there is none);
// odd tells whether that run holds a NUL or a byte above 127.
qsizetype scanLine(const char* p, qsizetype n, bool& odd)
{
    qsizetype i = 0;
    unsigned seen = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned ends =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        const unsigned strange = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, zero), v)));
        if (ends) {
            const unsigned k = unsigned(__builtin_ctz(ends));
            odd = (seen | (strange & ((1u << k) - 1))) != 0;
            return i + k;
        }
        seen |= strange;
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '\r' || c == '\n')
            break;
        if (c == 0 || c >= 0x80)
            seen = 1;
    }
    odd = seen != 0;
    return i;
}

} // namespace

QString programFileName(const QString& appName)
{
    return appName.mid(appName.lastIndexOf(QLatin1Char('/')) + 1);
}

OutputSplitter::OutputSplitter(const QString& programName, ConsoleOutput* output,
                               LineCallback onLine)
    : prefix_(programName + QLatin1String(" -> ")), output_(output), onLine_(std::move(onLine))
{
}

void OutputSplitter::feed(const char* data, qsizetype size)
{
    const char* p = data;
    const char* const end = data + size;
    while (p < end) {
        if (held_ > 0) {
            // A cut waits for the rest of a character: a continuation byte is taken into it, any
            // other byte ends the wait and is then taken as usual.
            if ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
                pending_[length_++] = *p++;
                if (--held_ == 0)
                    decideCut(true);
            } else {
                decideCut(false);
            }
            continue;
        }
        const qsizetype room = kLineLimit - length_;
        const qsizetype avail = std::min<qsizetype>(room, end - p);
        bool odd;
        const qsizetype n = scanLine(p, avail, odd);
        const char* const q = p + n;

        if (n == room) {
            // The line is full: hand it on; what follows opens a new entry.
            newEntry_ = true;
            if (length_ == 0 && !odd) {
                handOn(p, n, true);
            } else {
                memcpy(pending_ + length_, p, size_t(n));
                length_ = kLineLimit;
                cutFullLine();
            }
            newEntry_ = true;
            p = q;
            continue;
        }
        if (n == avail) {
            // The piece ended inside a line.
            memcpy(pending_ + length_, p, size_t(n));
            length_ += int(n);
            return;
        }
        // CR and LF both hand the line on; after LF the next line opens a new entry.
        if (length_ == 0) {
            handOn(p, n, !odd);
        } else {
            memcpy(pending_ + length_, p, size_t(n));
            length_ += int(n);
            FlushOutputLine();
        }
        if (*q == '\n')
            newEntry_ = true;
        p = q + 1;
    }
}

namespace {

// Bytes of a UTF-8 sequence that starts with lead; 0 when lead starts none.
int utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

void OutputSplitter::cutFullLine()
{
    // The last sequence start among the final three bytes (a longer tail is whole or invalid).
    int start = length_;
    for (int i = length_ - 1; i >= 0 && i >= length_ - 3; --i) {
        if ((static_cast<unsigned char>(pending_[i]) & 0xC0) != 0x80) {
            start = i;
            break;
        }
    }
    const int need = start < length_ ? utf8Length(static_cast<unsigned char>(pending_[start])) : 0;
    if (need > 0 && start + need > length_ && platform::isValidUtf8(pending_, start)) {
        held_ = start + need - length_;
        heldStart_ = start;
        return;
    }
    decideCut(false);
}

void OutputSplitter::decideCut(bool complete)
{
    const int cut = complete && platform::isValidUtf8(pending_ + heldStart_, length_ - heldStart_)
                        ? heldStart_
                        : kLineLimit;
    held_ = 0;
    const int tail = length_ - cut;
    length_ = cut;
    newEntry_ = true;
    FlushOutputLine();
    newEntry_ = true;
    if (tail > 0) {
        memmove(pending_, pending_ + cut, size_t(tail));
        length_ = tail;
    }
}

void OutputSplitter::finish()
{
    if (held_ > 0)
        decideCut(false);
    FlushOutputLine();
}

void OutputSplitter::FlushOutputLine()
{
    const int n = length_;
    length_ = 0;
    handOn(pending_, n, false);
}

void OutputSplitter::handOn(const char* data, qsizetype size, bool plain)
{
    if (!plain) {
        if (const void* nul = memchr(data, 0, size_t(size)))
            size = static_cast<const char*>(nul) - data;
    }
    if (size == 0)
        return;
    if (!output_ && !onLine_)
        return;

    QString text;
    if (plain) {
        if (output_ && newEntry_) {
            QString entry;
            entry.reserve(prefix_.size() + size);
            entry.append(prefix_);
            entry.append(QLatin1StringView(data, size));
            output_->addEntry(entry);
            newEntry_ = false;
            if (onLine_)
                onLine_(QString::fromLatin1(data, size));
            return;
        }
        text = QString::fromLatin1(data, size);
    } else {
        text = platform::decodeText(QByteArray::fromRawData(data, size)).text;
    }
    if (output_) {
        if (newEntry_)
            output_->addEntry(prefix_ + text);
        else if (output_->entryCount() == 0)
            output_->addEntry(text);
        else
            output_->replaceLastEntry(text);
    }
    newEntry_ = false;
    if (onLine_)
        onLine_(text);
}
