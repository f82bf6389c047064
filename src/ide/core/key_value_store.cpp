/*
 * Implements KeyValueStore over an ini file. Keys are sections, and values are escaped lines split
 * into 300-character pieces. Every operation goes through either the routine's long-lived IniFile
 * or a fresh one per call. Reads use access() directly. Writes and deletions go through change(),
 * which commits each one at once in EachCall mode and leaves it pending until commit() in Routine
 * mode. encode and decode map any UTF-16 string to printable ASCII and back, and kMissing tells an
 * absent line from an empty one.
 */
#include "ide/core/key_value_store.h"

#include "platform/core/convert.h"
#include "platform/core/error.h"

#include <QFileInfo>

namespace {

// Raw characters per stored line: six escaped characters each still stay far below the
// profile reader's 2047-character limit.
constexpr qsizetype kChunk = 300;
// Never read back from a file: values are single lines.
const QString kMissing = QStringLiteral("\n");

QString chunkName(const QString& name, int index)
{
    // Piece 1 uses the bare name, so a short value is one ordinary line; later pieces are name#2,
    // name#3 and so on.
    return index == 1 ? name : name + QLatin1Char('#') + QString::number(index);
}

} // namespace

KeyValueStore::KeyValueStore(QString path, platform::IniFile::Access access)
    : path_(std::move(path))
{
    // Only Routine keeps a shared IniFile; in EachCall mode routine_ stays empty and every call
    // builds its own.
    if (access == platform::IniFile::Routine)
        routine_.emplace(path_, platform::IniFile::Routine);
}

QString KeyValueStore::pathBeside(const QString& configPath)
{
    return QFileInfo(configPath).absolutePath() + QStringLiteral("/registry.ini");
}

bool KeyValueStore::isValidKey(const QString& key)
{
    // Brackets would break the [section] header the key becomes; control characters and leading or
    // trailing blanks and tabs are refused too.
    if (key.isEmpty() || key.front() == u' ' || key.back() == u' ' || key.front() == u'\t'
        || key.back() == u'\t')
        return false;
    for (QChar c : key)
        if (c == u'[' || c == u']' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

platform::IniFile KeyValueStore::access() const
{
    // Always opened as Routine, so one call's reads and writes share one in-memory copy that
    // change() commits once.
    return platform::IniFile(path_, platform::IniFile::Routine);
}

// Runs fn on the routine's access; a single call commits its own change at once.
template <typename Fn>
void KeyValueStore::change(Fn&& fn)
{
    if (routine_) {
        fn(*routine_);
        return;
    }
    // EachCall: a fresh copy of the file is changed in memory and written by one commit, so a
    // value and all its pieces land in a single rewrite.
    platform::IniFile ini = access();
    fn(ini);
    ini.commit();
}

void KeyValueStore::commit()
{
    if (routine_)
        routine_->commit();
}

bool KeyValueStore::keyExists(const QString& key) const
{
    if (!isValidKey(key))
        return false;
    std::optional<platform::IniFile> own;
    // own holds a copy only when there is no routine; the reference then points into it and lives
    // as long as this call.
    const platform::IniFile& ini = routine_ ? *routine_ : own.emplace(access());
    if (ini.sectionExists(key))
        return true;
    // A key whose only content is subkeys has no section of its own.
    const QString below = key.endsWith(QLatin1Char('\\')) ? key : key + QLatin1Char('\\');
    // Example: for key "A\B" a section "A\B\C" proves it exists; the size check keeps "A\B\"
    // itself from counting, and the prefix match ignores case.
    for (const QString& section : ini.sectionNames())
        if (section.size() > below.size() && section.startsWith(below, Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<QString> KeyValueStore::readValue(const QString& key, const QString& name) const
{
    if (!isValidKey(key))
        return std::nullopt;
    std::optional<platform::IniFile> own;
    const platform::IniFile& ini = routine_ ? *routine_ : own.emplace(access());
    // kMissing as the default tells an absent line from a stored empty value, which encodes to an
    // empty line.
    QString first = ini.readString(key, name, kMissing);
    if (first == kMissing)
        return std::nullopt;
    QString value = decode(first);
    // Pieces are read until the first missing index, so a gap ends the value.
    for (int i = 2;; ++i) {
        const QString part = ini.readString(key, chunkName(name, i), kMissing);
        if (part == kMissing)
            break;
        value += decode(part);
    }
    return value;
}

void KeyValueStore::writeValue(const QString& key, const QString& name, const QString& value)
{
    if (!isValidKey(key))
        throw platform::Error(platform::formatMessage(QStringLiteral("Unable to write to %s"), path_));
    change([&](platform::IniFile& ini) {
        int index = 1;
        qsizetype pos = 0;
        // The do-while writes at least one piece, so an empty value is stored and reads back as ""
        // rather than nothing. Example: 650 characters give name (0-299), name#2 (300-599) and
        // name#3 (600-649).
        do {
            ini.writeString(key, chunkName(name, index), encode(QStringView(value).mid(pos, kChunk)));
            pos += kChunk;
            ++index;
        } while (pos < value.size());
        // Drop the continuation lines of a longer earlier value, in the same write.
        while (ini.readString(key, chunkName(name, index), kMissing) != kMissing) {
            ini.deleteKey(key, chunkName(name, index));
            ++index;
        }
    });
}

void KeyValueStore::deleteValue(const QString& key, const QString& name)
{
    if (!isValidKey(key))
        return;
    change([&](platform::IniFile& ini) {
        // Deletes pieces from 1 up to the first missing one; a missing first piece deletes
        // nothing.
        for (int i = 1; ini.readString(key, chunkName(name, i), kMissing) != kMissing; ++i)
            ini.deleteKey(key, chunkName(name, i));
    });
}

void KeyValueStore::deleteKey(const QString& key)
{
    if (isValidKey(key))
        change([&](platform::IniFile& ini) { ini.eraseSection(key); });
}

QString KeyValueStore::encode(QStringView value)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(value.size());
    for (QChar ch : value) {
        const char16_t u = ch.unicode();
        if (u == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (u == u'\r') {
            out += QStringLiteral("\\r");
        } else if (u == u'\n') {
            out += QStringLiteral("\\n");
        } else if (u >= 0x20 && u < 0x7F) {
            out += ch;
        } else if (u <= 0xFF) {
            out += QLatin1String("\\x");
            out += QLatin1Char(hex[u >> 4]);
            out += QLatin1Char(hex[u & 15]);
        } else {
            out += QLatin1String("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(hex[(u >> shift) & 15]);
        }
    }
    return out;
}

QString KeyValueStore::decode(QStringView stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        // A lone trailing backslash, or one before an unknown letter or bad hex digits, is kept as
        // it is, so decode never fails.
        if (c != u'\\' || i + 1 >= stored.size()) {
            out += c;
            continue;
        }
        const QChar e = stored[i + 1];
        if (e == u'\\') {
            out += u'\\';
            ++i;
        } else if (e == u'r') {
            out += u'\r';
            ++i;
        } else if (e == u'n') {
            out += u'\n';
            ++i;
        } else if (e == u'x' || e == u'u') {
            const int digits = e == u'x' ? 2 : 4;
            // The last hex digit sits at i + 1 + digits, so that index must lie inside the text.
            if (i + 1 + digits >= stored.size()) {
                out += c;
                continue;
            }
            int v = 0;
            bool ok = true;
            for (int k = 0; k < digits; ++k) {
                const int h = platform::hexDigitValue(stored[i + 2 + k]);
                if (h < 0) {
                    ok = false;
                    break;
                }
                v = v * 16 + h;
            }
            if (!ok) {
                out += c;
                continue;
            }
            out += QChar(char16_t(v));
            // i lands on the last digit, and the loop's ++i moves past it.
            i += 1 + digits;
        } else {
            out += c;
        }
    }
    return out;
}
