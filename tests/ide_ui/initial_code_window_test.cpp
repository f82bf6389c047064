/*
 * Checks the initial-code window TFCodigo_Inicial against a Config.ini in a temporary folder,
 * which the fixture makes the global Ruta_Config for each case and puts back afterwards. The
 * window reads its template lines from the [config] section when it is constructed, and uses
 * builtInTemplate() when no usable lines are stored. Its memo is built lazily, by show() or
 * ensureBuilt(). newFileText expands the template for a new file. Load Code (Button2) goes through
 * the scripted file dialog and prompts, and asks before it overwrites a memo that holds text.
 */
#include "platform/ui/window_frame.h"
#include "ide/ui/initial_code_window.h"

#include "platform/core/app_info.h"
#include "ide/core/initial_code.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Ruta_Config points into a temporary folder for each case.
class InitialCodeWindow : public ::testing::Test {
protected:
    // Saves the global config path before redirecting it, so TearDown can restore it and later
    // tests see the path they started with.
    void SetUp() override
    {
        saved_ = Ruta_Config;
        Ruta_Config = dir.file("Config.ini");
    }
    void TearDown() override { Ruta_Config = saved_; }

    // Owns the case's temporary folder; its Config.ini is the only settings file the window reads
    // during the case.
    testsupport::TempDir dir;

private:
    QString saved_;
};

TEST_F(InitialCodeWindow, WithoutSettingsTheBuiltInTemplateStays)
{
    TFCodigo_Inicial w;
    EXPECT_EQ(w.templateLines(), builtInTemplate());
    EXPECT_EQ(w.windowTitle(), "Initial Code of a new Project      ");
    // The expected size is the design size 663x467 passed through scaled(), not raw pixels.
    EXPECT_EQ(w.size(), scaled(QSize(663, 467)));
    EXPECT_EQ(w.Button2->text(), "Load Code    ");
    EXPECT_EQ(w.Button1->text(), "Accept ");
}

TEST_F(InitialCodeWindow, CreationRestoresTheStoredTemplate)
{
    // codigo_inicial=2 means indexes 0 to 2, so three lines are read; the quotes around the second
    // value are dropped and its inner spaces kept.
    dir.write("Config.ini", "[config]\r\ncodigo_inicial=2\r\ncodigo_inicial_0=a\r\n"
                            "codigo_inicial_1=\"  b  \"\r\ncodigo_inicial_2=c\r\n");
    EXPECT_EQ(TFCodigo_Inicial().templateLines(), QStringList({"a", "  b  ", "c"}));
    // A count of 0 still reads one line, index 0.
    dir.write("Config.ini", "[config]\r\ncodigo_inicial=0\r\ncodigo_inicial_0=only\r\n");
    EXPECT_EQ(TFCodigo_Inicial().templateLines(), QStringList({"only"}));
    // A negative count reads no lines, and the built-in template stays.
    dir.write("Config.ini", "[config]\r\ncodigo_inicial=-1\r\n");
    EXPECT_EQ(TFCodigo_Inicial().templateLines(), builtInTemplate());
}

// The memo is built when first used; the template is still the one stored at creation.
TEST_F(InitialCodeWindow, TheTemplateIsTheOneStoredWhenTheWindowWasCreated)
{
    dir.write("Config.ini", "[config]\r\ncodigo_inicial=0\r\ncodigo_inicial_0=at start\r\n");
    TFCodigo_Inicial w;
    // Rewriting the file after construction changes nothing, because the lines were already read
    // when the window was created.
    dir.write("Config.ini", "[config]\r\ncodigo_inicial=0\r\ncodigo_inicial_0=later\r\n");
    w.show();
    EXPECT_EQ(w.Codigo_Inicial->toPlainText(), "at start");
    EXPECT_EQ(w.templateLines(), QStringList({"at start"}));
}

TEST_F(InitialCodeWindow, NewFileTextEndsTheMemoWithOneLineBreak)
{
    TFCodigo_Inicial w;
    // Each %fecha token is replaced by templateDateText of the clock's date, so the two tokens on
    // the first line give the date twice.
    w.setTemplateLines({"%fecha %fecha", "end"});
    const QDateTime clock(QDate(2024, 3, 5), QTime(14, 3, 22));
    const QString date = templateDateText(clock.date());
    // The returned text joins lines with \n and has no final line break.
    EXPECT_EQ(w.newFileText(clock), date + " " + date + "\nend");
    // The memo, built by this first call, holds the raw template with exactly one trailing line
    // break; the second call must not add another.
    EXPECT_EQ(w.Codigo_Inicial->toPlainText(), "%fecha %fecha\nend\n");
    w.newFileText(clock);
    EXPECT_EQ(w.Codigo_Inicial->toPlainText(), "%fecha %fecha\nend\n");   // not a second time
    EXPECT_EQ(w.templateLines(), QStringList({"%fecha %fecha", "end"}));

    // An empty template gives empty text and an empty memo, not a lone line break.
    w.setTemplateLines({});
    EXPECT_EQ(w.newFileText(clock), "");
    EXPECT_EQ(w.Codigo_Inicial->toPlainText(), "");
}

// One row of the Load Code table: the memo before the click, whether the overwrite question is
// expected, the scripted button and whether the memo ends up holding the file.
struct LoadCase {
    const char* name;
    QString memo;        // text before Load Code
    bool asks;           // the question is shown
    int answer;          // its answer
    bool replaced;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadCode : public InitialCodeWindow, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCode, ReplacesTheMemoAfterTheQuestion)
{
    const LoadCase& c = GetParam();
    // The file uses CR LF; the memo is expected to hold \n line ends after loading.
    const QString file = dir.write("tpl.prg", "program loaded;\r\nbegin\r\nend\r\n");
    TFCodigo_Inicial w;
    // The memo must exist before the case's text can be put into it.
    w.ensureBuilt();
    w.Codigo_Inicial->setPlainText(c.memo);
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedPrompts prompts;
    dialogs.choose(file);
    // An answer is scripted only when the question is expected; an empty memo goes straight to
    // loading without asking.
    if (c.asks)
        prompts.answer(c.answer);
    w.Button2->click();

    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, testsupport::DialogCall::Open);
    EXPECT_TRUE(dialogs.calls[0].spec.title.isEmpty());
    EXPECT_TRUE(dialogs.calls[0].spec.filters.isEmpty());
    ASSERT_EQ(prompts.shown.size(), c.asks ? 1u : 0u);
    if (c.asks) {
        // The \r inside the question text is its line break.
        EXPECT_EQ(prompts.shown[0].text, "Se va a borrar el texto actual\rContinuar?");
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Information);
        EXPECT_EQ(prompts.shown[0].buttons, platform::ButtonYes | platform::ButtonNo);
    }
    EXPECT_EQ(w.Codigo_Inicial->toPlainText(), c.replaced ? "program loaded;\nbegin\nend\n" : c.memo);
}

// Empty memo loads without asking; Yes replaces "old"; No keeps it.
INSTANTIATE_TEST_SUITE_P(Answers, LoadCode,
                         ::testing::Values(LoadCase{"empty_memo_no_question", "", false, 0, true},
                                           LoadCase{"yes", "old", true, platform::ButtonYes, true},
                                           LoadCase{"no", "old", true, platform::ButtonNo, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancelled dialog asks nothing. A missing file still gets the overwrite question first, then an
// error box naming its path, and the memo keeps "keep".
TEST_F(InitialCodeWindow, CancelledOrUnreadableLoadKeepsTheMemo)
{
    TFCodigo_Inicial w;
    w.ensureBuilt();
    w.Codigo_Inicial->setPlainText("keep");
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedPrompts prompts;
    dialogs.cancel();
    w.Button2->click();
    EXPECT_TRUE(prompts.shown.empty());

    const QString missing = dir.file("missing.prg");
    dialogs.choose(missing);
    prompts.answer(platform::ButtonYes);   // the question
    prompts.answer(platform::ButtonOk);    // the error box
    w.Button2->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].icon, platform::PromptIcon::Error);
    EXPECT_TRUE(prompts.shown[1].text.contains(missing));
    EXPECT_EQ(w.Codigo_Inicial->toPlainText(), "keep");
}

TEST_F(InitialCodeWindow, LoadedWindows1252TextKeepsItsLetters)
{
    // Byte 0xF1 on its own is not valid UTF-8; the expected line shows it read as a Windows-1252
    // letter, and the CR LF is dropped.
    const QString file = dir.write("tpl.prg", QByteArray("// a\xF1o\r\n", 8));
    TFCodigo_Inicial w;
    // An empty template leaves the memo empty, so loading asks no question and no prompt needs
    // scripting.
    w.setTemplateLines({});
    testsupport::ScriptedDialogs dialogs;
    dialogs.choose(file);
    w.Button2->click();
    EXPECT_EQ(w.templateLines(), QStringList({QString::fromUtf8("// año")}));
}

TEST_F(InitialCodeWindow, NonBreakingSpacesStayInTheTemplate)
{
    TFCodigo_Inicial w;
    // The non-breaking space U+00A0 must come back from templateLines unchanged.
    w.setTemplateLines({QString("a") + QChar(0x00A0) + "b"});
    EXPECT_EQ(w.templateLines(), QStringList({QString("a") + QChar(0x00A0) + "b"}));
}

} // namespace
