// Profile reader on arbitrary text, kept in memory: reads stay bounded, a write, a key deletion and
// a section erasure change only what they name, and the same changes made in one routine read back
// alike.
#include "platform/core/error.h"
#include "platform/core/ini_file.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Stops the run with a trap instruction on any failed property, which the fuzzer reports as a
// crash.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// One section and key to read; the list mixes letter case, non-ASCII names, a leading ";" and a
// null key.
struct Probe {
    QString section;
    QString key;
};

// Built once on first call; its order fixes the index of each value in readAll's vectors, which
// sameOutside pairs by position.
const std::vector<Probe>& probes()
{
    static const std::vector<Probe> p = {
        {QStringLiteral("config"), QStringLiteral("ruta_tarqo")},
        {QStringLiteral("config"), QStringLiteral(u"tamaño_panel_logs")},
        {QStringLiteral("CONFIG"), QStringLiteral("-a")},
        {QStringLiteral("reciente"), QStringLiteral("reciente1")},
        {QStringLiteral("aux"), QStringLiteral("r")},
        {QStringLiteral("aux"), QStringLiteral("c")},
        {QStringLiteral("contrastes"), QStringLiteral("c2")},
        {QStringLiteral("Oscuro"), QStringLiteral("a0.negrita")},
        {QStringLiteral(u"Ñ"), QStringLiteral(";x")},
        {QStringLiteral("a]b"), QString()},
    };
    return p;
}

// Reads every probe as a string, in probes() order. The one-character default makes a missing key
// read differently from one with an empty value. No value read may exceed 2047 characters,
// whatever the input.
std::vector<QString> readAll(const platform::IniFile& ini)
{
    std::vector<QString> out;
    for (const Probe& p : probes()) {
        const QString v = ini.readString(p.section, p.key, QStringLiteral("\x01"));
        check(v.size() <= 2047);
        out.push_back(v);
    }
    return out;
}

// Every probe outside the changed section reads as before.
void sameOutside(const std::vector<QString>& before, const std::vector<QString>& after,
                 const QString& section, const QString& key)
{
    for (size_t i = 0; i < probes().size(); ++i) {
        const Probe& p = probes()[i];
        // A null key marks the whole section as changed, otherwise only that key. Both are matched
        // without regard to case, so the CONFIG probe counts as part of config.
        const bool touched = p.section.compare(section, Qt::CaseInsensitive) == 0
            && (key.isNull() || p.key.compare(key, Qt::CaseInsensitive) == 0);
        if (!touched)
            check(before[i] == after[i]);
    }
}

const QString kName = QStringLiteral("Config.ini");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 64 KiB are ignored.
    if (size > 64 * 1024)
        return 0;
    // The profile text in memory: every write replaces it, as a file would be rewritten.
    platform::IniFile::Memory text;
    text.bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    platform::IniFile ini(text, kName);
    // Integer, bool and existence reads are exercised only for crashes; their results are not
    // checked.
    for (const Probe& p : probes()) {
        ini.sectionExists(p.section);
        ini.readInteger(p.section, p.key, 7);
        ini.readBool(p.section, p.key, true);
    }
    const std::vector<QString> start = readAll(ini);

    // Writing must not throw; a platform::Error here becomes a trap.
    try {
        ini.writeString(QStringLiteral("aux"), QStringLiteral("c"), QStringLiteral(" 5 "));
    } catch (const platform::Error&) {
        check(false);
    }
    // The value reads back with its spaces kept, even under an upper-case section and key.
    check(ini.readString(QStringLiteral("AUX"), QStringLiteral("C"), QString()) == QStringLiteral(" 5 "));
    const std::vector<QString> written = readAll(ini);
    sameOutside(start, written, QStringLiteral("aux"), QStringLiteral("c"));

    // Called outside a try, so any exception it throws ends the run uncaught; afterwards the key
    // must read as the given default.
    ini.deleteKey(QStringLiteral("config"), QStringLiteral("ruta_tarqo"));
    check(ini.readString(QStringLiteral("config"), QStringLiteral("ruta_tarqo"), QStringLiteral("d"))
          == QStringLiteral("d"));
    const std::vector<QString> deleted = readAll(ini);
    sameOutside(written, deleted, QStringLiteral("config"), QStringLiteral("ruta_tarqo"));

    try {
        ini.eraseSection(QStringLiteral("aux"));
    } catch (const platform::Error&) {
        check(false);
    }
    // Erasing removes the section itself, not only its keys.
    check(!ini.sectionExists(QStringLiteral("aux")));
    const std::vector<QString> erased = readAll(ini);
    sameOutside(deleted, erased, QStringLiteral("aux"), QString());

    // The same changes in one routine, written once.
    text.bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        // Starts again from the original input. Before commit, the routine's reads must already
        // equal the state reached by the single changes.
        platform::IniFile routine(text, kName, platform::IniFile::Routine);
        routine.writeString(QStringLiteral("aux"), QStringLiteral("c"), QStringLiteral(" 5 "));
        routine.deleteKey(QStringLiteral("config"), QStringLiteral("ruta_tarqo"));
        routine.eraseSection(QStringLiteral("aux"));
        check(readAll(routine) == erased);
        routine.commit();
    } catch (const platform::Error&) {
        check(false);
    }
    // The first object, over the same text, must still read that state after the routine commits.
    check(readAll(ini) == erased);
    return 0;
}
