// Writing a setup program from the builder, as the user waits for it, against cat.
//   setup_write_vs_safe_cat: the whole write as the user waits (from Return in the save dialog
//                            to the progress window gone, the window shown), for a setup program
//                            of 200 MB in 50 files, over the time `cat` takes to put the image
//                            and the same 50 files into a temporary file, fdatasync it and
//                            rename it over the target;
//   setup_write_vs_cat:      the same write over a plain `cat` into the target (no sync).
// Median of 7 rounds, each running the three in turn.
#include "distribution/ui/carried_tesmor.h"
#include "distribution/ui/progress_window.h"
#include "distribution/ui/setup_builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/prompts.h"

#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr int kFiles = 50;
constexpr qint64 kFileSize = 4 * 1000 * 1000;
constexpr int kRounds = 7;

// Add File chooses the game's files; the save dialog answers with the output path and starts
// the clock, as Return in it would; any message box is a failure.
class Answers final : public platform::DialogService, public platform::PromptService {
public:
    QStringList files;
    QString save;
    QElapsedTimer returned;

    std::optional<QString> openFile(QWidget*, const platform::FileDialogSpec&) override { return std::nullopt; }
    std::optional<QStringList> openFiles(QWidget*, const platform::FileDialogSpec&) override { return files; }
    std::optional<QString> saveFile(QWidget*, const platform::FileDialogSpec&) override
    {
        returned.start();
        return save;
    }
    std::optional<QString> existingDirectory(QWidget*, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    int ask(const platform::Prompt& p) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(p.text));
        std::abort();
    }
};

qint64 timeBuilderWrite(TFCrear_Instalacion* builder, Answers& answers, const QString& out)
{
    answers.save = out;
    builder->Crear_InstClick();
    const qint64 waited = answers.returned.nsecsElapsed();
    if (FProgreso_Inst->isVisible() || !QFileInfo(out).isExecutable())
        std::abort();
    return waited;
}

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("tesmor"));
    if (!bench::writeFile(image, carriedTesmor()))
        return 1;
    Answers answers;
    QStringList inputs{image};
    QByteArray block(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
        bench::fillGameFile(block, i);
        const QString path = dir.filePath(QStringLiteral("f%1").arg(i));
        if (!bench::writeFile(path, block))
            return 1;
        answers.files << path;
        inputs << path;
    }
    platform::setDialogService(&answers);
    platform::setPromptService(&answers);

    auto* builder = new TFCrear_Instalacion();
    FProgreso_Inst = new TFProgreso_Inst(builder);
    builder->show();
    builder->Button2Click();
    if (builder->Lista->topLevelItemCount() != kFiles)
        return 1;

    // cat, then fdatasync and rename, as a safe writer must.
    const QString safeCat = QStringLiteral("out=$1; shift; cat \"$@\" >\"$out.tmp\" && sync -d \"$out.tmp\" && mv \"$out.tmp\" \"$out\"");
    std::vector<double> vsSafe, vsCat;
    for (int r = 0; r < kRounds; ++r) {
        const QString a = dir.filePath(QStringLiteral("cat%1").arg(r));
        const QString s = dir.filePath(QStringLiteral("safe%1").arg(r));
        const QString b = dir.filePath(QStringLiteral("setup%1.exe").arg(r));
        const qint64 c = bench::timeCommand(QStringLiteral("cat"), inputs, a);
        const qint64 sc = bench::timeCommand(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), safeCat, QStringLiteral("sh"), s} + inputs);
        const qint64 w = timeBuilderWrite(builder, answers, b);
        for (const QString& f : {a, s, b})
            QFile::remove(f);
        vsSafe.push_back(double(w) / double(sc));
        vsCat.push_back(double(w) / double(c));
        std::fprintf(stderr, "round %d: cat %.1f ms, safe cat %.1f ms, builder write %.1f ms\n", r, c / 1e6, sc / 1e6,
                     w / 1e6);
    }
    std::printf("setup_write_vs_safe_cat: %.2f\n", bench::median(vsSafe));
    std::printf("setup_write_vs_cat: %.2f\n", bench::median(vsCat));
    delete builder;
    return 0;
}
