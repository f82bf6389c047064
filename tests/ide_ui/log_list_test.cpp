// The log list adapter: entries held back and handed to the widget in batches must give exactly
// what adding them one by one gives.
#include "tools/core/console_runner.h"
#include "ide/ui/log_list.h"
#include "support/fake_tools.h"
#include "support/temp_dir.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Collects the widget's item texts in row order, for comparison with an expected list.
QStringList itemsOf(const QListWidget& w)
{
    QStringList out;
    for (int i = 0; i < w.count(); ++i)
        out << w.item(i)->text();
    return out;
}

// One step of a case: add an entry, replace the last one, or flush held entries into the widget;
// text is unused for Flush.
struct Op {
    enum Kind { Add, Replace, Flush } kind;
    QString text;
};

// after is the widget content both after the final flush and after the LogList is destroyed.
struct LogCase {
    const char* name;
    QStringList before;   // items already in the widget
    std::vector<Op> ops;
    QStringList after;
};

std::ostream& operator<<(std::ostream& os, const LogCase& c) { return os << c.name; }

class LogListTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogListTest, GivesTheEntriesInOrder)
{
    const LogCase& c = GetParam();
    QListWidget w;
    w.addItems(c.before);
    // model replays each step on a plain list: Replace on an empty list appends, otherwise it
    // overwrites the last item.
    QStringList model = c.before;   // the list as plain one-by-one operations leave it
    {
        LogList log(&w);
        for (const Op& op : c.ops) {
            switch (op.kind) {
            case Op::Add: log.addEntry(op.text); model << op.text; break;
            case Op::Replace: log.replaceLastEntry(op.text); if (model.isEmpty()) model << op.text; else model.last() = op.text; break;
            case Op::Flush: log.flush(); EXPECT_EQ(itemsOf(w), model); break;
            }
            // entryCount counts the items already in the widget plus the held ones, so it must
            // match model after every step, flushed or not.
            EXPECT_EQ(log.entryCount(), model.size());
        }
        log.flush();
        EXPECT_EQ(itemsOf(w), c.after);
    }
    // Destroying the LogList must leave the widget exactly as the last flush left it.
    EXPECT_EQ(itemsOf(w), c.after);
}

// In replace_after_flush, "10%" reaches the widget at the flush, so the replace must change that
// widget item rather than add one; replace_on_empty_adds shows a replace with nothing to replace
// adds its text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogListTest,
    ::testing::Values(
        LogCase{"adds_after_existing", {"old"}, {{Op::Add, "a"}, {Op::Add, "b"}}, {"old", "a", "b"}},
        LogCase{"replace_held_entry", {}, {{Op::Add, "10%"}, {Op::Replace, "20%"}}, {"20%"}},
        LogCase{"replace_after_flush", {"old"},
                {{Op::Add, "10%"}, {Op::Flush, {}}, {Op::Replace, "20%"}, {Op::Add, "c"}},
                {"old", "20%", "c"}},
        LogCase{"replace_existing_item", {"x", "y"}, {{Op::Replace, "z"}}, {"x", "z"}},
        LogCase{"replace_on_empty_adds", {}, {{Op::Replace, "z"}}, {"z"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogList, ManyEntriesCrossBatches)
{
    QListWidget w;
    LogList log(&w);
    QStringList model;
    // 10000 entries, with a replace at every multiple of 997 (0, 997, ... 9970), so replaces land
    // on entries all through the held run.
    for (int i = 0; i < 10000; ++i) {
        log.addEntry(QString::number(i));
        model << QString::number(i);
        if (i % 997 == 0) {
            log.replaceLastEntry(QStringLiteral("r") + QString::number(i));
            model.last() = QStringLiteral("r") + QString::number(i);
        }
    }
    EXPECT_EQ(log.entryCount(), 10000);
    log.flush();
    EXPECT_EQ(itemsOf(w), model);
}

// After the widget is deleted, replace and flush must not touch it, and entryCount drops to 0.
TEST(LogList, WidgetGoneMeanwhile)
{
    auto* w = new QListWidget;
    LogList log(w);
    log.addEntry(QStringLiteral("a"));
    delete w;
    log.replaceLastEntry(QStringLiteral("b"));
    log.flush();
    log.replaceLastEntry(QStringLiteral("c"));
    EXPECT_EQ(log.entryCount(), 0);
}

// The fake tool prints "10%\r100%": the bare CR makes "100%" replace "10%" without the "tqc.exe ->
// " prefix, while text after CR LF gets the prefix. The call returns 2, the status given to the
// fake tool.
TEST(LogList, RunnerFillsTheWidget)
{
    testsupport::TempDir dir;
    const QString tqc = testsupport::writeFakeTool(
        dir.path(), QStringLiteral("tqc.exe"), {"Compilando\r\n10%\r100%\r\nError en linea 12: falta ;\r\n", 2, {}});
    QListWidget w;
    w.addItem(QStringLiteral("tqc.exe /tmp/juego.prg"));
    LogList log(&w);
    EXPECT_EQ(RunConsoleProgram(tqc, {QStringLiteral("/tmp/juego.prg")}, &log), 2);
    EXPECT_EQ(itemsOf(w), (QStringList{"tqc.exe /tmp/juego.prg", "tqc.exe -> Compilando", "100%",
                                       "tqc.exe -> Error en linea 12: falta ;"}));
}

} // namespace
