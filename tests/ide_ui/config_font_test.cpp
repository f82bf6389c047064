// The settings window's font controls as a user drives them: Enter in the size field, and a
// family this machine draws proportionally.
#include "support/main_window_fixture.h"

#include "ide/ui/config_window.h"
#include "ide/ui/syn_lexer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QTabWidget>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <vector>

using testsupport::MainWindowTest;

namespace {

class SettingsFont : public MainWindowTest {
protected:
    // Starts the window, opens f.prg, shows the settings window on its second tab and gives the
    // size field keyboard focus; the window is made active and pending events are processed first
    // so key clicks sent to the focus widget reach that field. Returns the opened editor.
    THija* openEditorAndSettings()
    {
        start();
        main->AbrirArchivo(source(QStringLiteral("f.prg")));
        THija* h = main->activeEditor();
        FConfig->Paginas->setCurrentIndex(1);
        FConfig->show();
        FConfig->activateWindow();
        QApplication::setActiveWindow(FConfig);
        FConfig->Tamanyo_Letra->setFocus();
        QApplication::processEvents();
        return h;
    }
};

TEST_F(SettingsFont, EnterInTheSizeFieldAppliesOrShowsTheConversionError)
{
    struct Case {
        const char* typed;
        bool enter;
        int size;              // the editor's size afterwards
        const char* error;     // the error shown, or nullptr
    };
    // The editor starts at size 10: typing without Enter changes nothing, and text that is not an
    // integer raises a prompt and keeps 10. The typed text stays in the field in every case.
    const Case cases[] = {
        {"17", true, 17, nullptr},
        {"14", false, 10, nullptr},
        {"abc", true, 10, "'abc' is not a valid integer value"},
        {"12", true, 12, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case restarts the window, so every case begins at size 10.
        THija* h = openEditorAndSettings();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, FConfig->Tamanyo_Letra);
        FConfig->Tamanyo_Letra->lineEdit()->selectAll();
        QTest::keyClicks(focus, QString::fromLatin1(c.typed));
        // The error prompt's answer is queued before Enter so the modal message box closes by
        // itself.
        if (c.error)
            prompts.answer(platform::ButtonOk);
        if (c.enter)
            QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(h->Lexer->editorFont().pointSize(), c.size);
        if (c.error) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, QString::fromLatin1(c.error));
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        EXPECT_EQ(FConfig->Tamanyo_Letra->currentText(), QString::fromLatin1(c.typed));
        prompts.shown.clear();
        TearDown();
    }
}

// A font counts as fixed pitch here when a narrow letter, a wide letter and a space all advance by
// exactly the same amount.
bool drawsFixedPitch(const QFont& font)
{
    const QFontMetricsF fm(font);
    return fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('W'))
        && fm.horizontalAdvance(QLatin1Char(' ')) == fm.horizontalAdvance(QLatin1Char('W'));
}

// Each style of the editor as the control draws it: the family it holds, by name alone, at its
// size. The text's styles, the default one and the line-number margin's.
void expectEveryStyleFixedPitch(QsciScintilla* e, int points)
{
    std::vector<int> styles;
    for (int s = 0; s < TokenKindCount; ++s)
        styles.push_back(s);
    styles.push_back(QsciScintillaBase::STYLE_DEFAULT);
    styles.push_back(QsciScintillaBase::STYLE_LINENUMBER);
    for (int s : styles) {
        // Scintilla copies the style's font name into this zeroed buffer; the QFont is then built
        // from that name alone, so the check measures what the family name resolves to on this
        // machine.
        char name[128] = {};
        e->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, s, name);
        QFont drawn;
        drawn.setFamily(QString::fromUtf8(name));
        drawn.setPointSize(int(e->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, s)));
        EXPECT_TRUE(drawsFixedPitch(drawn)) << "style " << s << ": " << name;
        EXPECT_EQ(drawn.pointSize(), points) << "style " << s;
    }
}

TEST_F(SettingsFont, EveryFamilyOfTheListDrawsTheEditorFixedPitch)
{
    THija* h = openEditorAndSettings();
    expectEveryStyleFixedPitch(h->Codigo, 10);
    // The size is set without Enter; choosing a family must still apply it, so every family is
    // checked at 12.
    FConfig->Tamanyo_Letra->setEditText(QStringLiteral("12"));
    for (int i = 0; i < FConfig->Tipo_Letra->count(); ++i) {
        const QString name = FConfig->Tipo_Letra->itemText(i);
        SCOPED_TRACE(name.toStdString());
        FConfig->Tipo_Letra->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted by hand to run the window's handler.
        emit FConfig->Tipo_Letra->activated(i);
        const QFont font = h->Lexer->editorFont();
        EXPECT_TRUE(drawsFixedPitch(font)) << font.family().toStdString();
        EXPECT_EQ(font.pointSize(), 12);
        EXPECT_EQ(FConfig->Tipo_Letra->currentText(), name);
        expectEveryStyleFixedPitch(h->Codigo, 12);
    }
    // The list's choice is what is written back.
    FConfig->Tipo_Letra->setCurrentIndex(3);
    main->FormClose();
    EXPECT_TRUE(configBytes().contains("tipo_letra=3"));
}

} // namespace
