// The settings write-back at close over a Config.ini as a user's (5 recent files, 20 schemes, a
// 200-line template), against one atomic write of the same bytes, both in this run and on the
// same folder. Prints writeback_vs_one_write: <ratio> (the medians of the two).
#include "ide/ui/main_window.h"
#include "app/program.h"
#include "platform/core/atomic_file.h"
#include "platform/ui/application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray userConfig(const QString& tools)
{
    QByteArray out = "[config]\r\nruta_tarqo=" + QFile::encodeName(tools)
        + "/\r\nventana_errores=1\r\nbarra_botones=1\r\nlista_procesos=1\r\ntama\xF1o_panel_logs=150\r\n"
          "-a=1\r\n-g=0\r\n-c=0\r\n-w=1\r\n-f=0\r\n-b=0\r\nguardar_prg=1\r\nborrar_logs=1\r\n"
          "codigo_inicial=199\r\n";
    for (int i = 0; i < 200; ++i)
        out += "codigo_inicial_" + QByteArray::number(i) + "=    // line " + QByteArray::number(i)
            + " of the template, as a user writes it\r\n";
    out += "[reciente]\r\nultimo_dir=/home/user/juegos/nave/nave.prg\r\n";
    for (int n = 1; n <= 5; ++n)
        out += "reciente" + QByteArray::number(n) + "=/home/user/juegos/juego" + QByteArray::number(n)
            + "/main.prg\r\n";
    out += "[aux]\r\nr=5\r\nc=20\r\n[contrastes]\r\n";
    for (int k = 2; k <= 20; ++k)
        out += "c" + QByteArray::number(k) + "=Scheme " + QByteArray::number(k) + "\r\n";
    out += "ultimo_contraste=3\r\ntipo_letra=1\r\ntamanyo_letra=10\r\n";
    for (int k = 2; k <= 20; ++k) {
        out += "[Scheme " + QByteArray::number(k) + "]\r\n";
        for (int i = 0; i < 8; ++i)
            out += "c" + QByteArray::number(i) + "=" + QByteArray::number(k * 100000 + i) + "\r\na"
                + QByteArray::number(i) + ".negrita=0\r\na" + QByteArray::number(i) + ".cursiva=0\r\na"
                + QByteArray::number(i) + ".subrayado=0\r\n";
    }
    return out;
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::exit(1);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    // Beside the build, on the file system a user's Config.ini would be on (not a tmpfs).
    QTemporaryDir dir(QStringLiteral(KESTRUNE_BINARY_DIR "/bench-close-XXXXXX"));
    const QString tools = dir.filePath(QStringLiteral("tools"));
    QDir().mkpath(tools);
    for (const char* t : {"tqc.exe", "tqi.exe", "map.exe", "fpg.exe"})
        put(tools + QLatin1Char('/') + QLatin1String(t), {});
    const QString config = dir.filePath(QStringLiteral("Config.ini"));
    const QByteArray start = userConfig(tools);
    put(config, start);
    createWindows(config);

    std::vector<double> writeBack, oneWrite;
    for (int i = 0; i < 31; ++i) {
        // The write-back of a changed layout from the file as the start read it.
        put(config, start);
        FMain->setLogPanelHeight(100 + i % 2);
        QElapsedTimer t;
        t.start();
        FMain->FormClose();
        writeBack.push_back(t.nsecsElapsed() / 1e6);
        const QByteArray bytes = [&] {
            QFile f(config);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        put(config, start);
        t.restart();
        platform::writeFileAtomically(config, bytes);
        oneWrite.push_back(t.nsecsElapsed() / 1e6);
    }
    destroyWindows();
    const double a = median(writeBack), b = median(oneWrite);
    std::printf("writeback_ms: %.3f\none_write_ms: %.3f\nwriteback_vs_one_write: %.3f\n", a, b, a / b);
    return 0;
}
