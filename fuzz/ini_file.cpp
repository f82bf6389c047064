// Profile reader on arbitrary files: reads stay bounded, a write, a key deletion and a section
// erasure change only what they name, and the same changes made in one routine read back alike.
#include "platform/core/error.h"
#include "platform/core/ini_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QString fuzzFile()
{
    static const QString path = [] {
        // tmpfs keeps the many small writes cheap.
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            ? QStringLiteral("/dev/shm")
            : QDir::tempPath();
        QByteArray tmpl = QFile::encodeName(base + QStringLiteral("/fuzz_ini_XXXXXX"));
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        static QString folder = QFile::decodeName(tmpl);
        std::atexit([] { QDir(folder).removeRecursively(); });
        return folder + QStringLiteral("/Config.ini");
    }();
    return path;
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

struct Probe {
    QString section;
    QString key;
};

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
        const bool touched = p.section.compare(section, Qt::CaseInsensitive) == 0
            && (key.isNull() || p.key.compare(key, Qt::CaseInsensitive) == 0);
        if (!touched)
            check(before[i] == after[i]);
    }
}

void put(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString path = fuzzFile();
    put(path, data, size);
    platform::IniFile ini(path);
    for (const Probe& p : probes()) {
        ini.sectionExists(p.section);
        ini.readInteger(p.section, p.key, 7);
        ini.readBool(p.section, p.key, true);
    }
    const std::vector<QString> start = readAll(ini);

    try {
        ini.writeString(QStringLiteral("aux"), QStringLiteral("c"), QStringLiteral(" 5 "));
    } catch (const platform::Error&) {
        check(false);
    }
    check(ini.readString(QStringLiteral("AUX"), QStringLiteral("C"), QString()) == QStringLiteral(" 5 "));
    const std::vector<QString> written = readAll(ini);
    sameOutside(start, written, QStringLiteral("aux"), QStringLiteral("c"));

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
    check(!ini.sectionExists(QStringLiteral("aux")));
    const std::vector<QString> erased = readAll(ini);
    sameOutside(deleted, erased, QStringLiteral("aux"), QString());

    // The same changes in one routine, written once.
    put(path, data, size);
    try {
        platform::IniFile routine(path, platform::IniFile::Routine);
        routine.writeString(QStringLiteral("aux"), QStringLiteral("c"), QStringLiteral(" 5 "));
        routine.deleteKey(QStringLiteral("config"), QStringLiteral("ruta_tarqo"));
        routine.eraseSection(QStringLiteral("aux"));
        check(readAll(routine) == erased);
        routine.commit();
    } catch (const platform::Error&) {
        check(false);
    }
    check(readAll(ini) == erased);
    return 0;
}
