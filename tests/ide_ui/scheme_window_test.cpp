// The colour schemes of the settings window over a temporary Config.ini: new, save, copy,
// delete, loading, and applying scheme and font to the editor windows.
#include "support/main_window_fixture.h"

#include "ide/core/colour_scheme.h"
#include "ide/core/syn_general.h"
#include "ide/ui/config_window.h"
#include "ide/ui/new_scheme_dialog.h"
#include "app/program.h"
#include "ide/ui/save_scheme_dialog.h"
#include "ide/ui/syn_lexer.h"
#include "platform/core/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <functional>

using testsupport::MainWindowTest;

namespace {

// A scheme whose eight entries all differ: standard colours and every style combination.
TContraste distinct(int seed)
{
    // The style of entry i is (seed + i) % 8, so the eight entries cover each value from 0 to 7
    // once. The colour index is (seed + 3i) % 16, and since 3 and 16 share no factor the eight
    // indices all differ. For seed 1, entry 0 gets style 1 and colour index 1, entry 1 gets style
    // 2 and index 4, and entry 7 gets style 0 and index 22 % 16 = 6. Seeds 1 to 7 give entry 0
    // different styles, so schemes built from different seeds differ as well.
    TContraste c;
    for (int i = 0; i < 8; ++i)
        c.Entradas[i] = {quint8((seed + i) % 8), standardColours()[(seed + 3 * i) % 16].value};
    return c;
}

// A scheme name paired with the values that startStored writes into the section of that name.
struct Stored {
    QString name;
    TContraste values;
};

// The text of section [name] up to the next section or the end.
QByteArray sectionOf(const QByteArray& file, const QByteArray& name)
{
    // The header is matched together with its CRLF, so the match is only a line that holds exactly
    // [name].
    const QByteArray head = "[" + name + "]\r\n";
    const qsizetype at = file.indexOf(head);
    // A missing section gives an empty result, which a test cannot tell apart from a section that
    // exists but is empty.
    if (at < 0)
        return {};
    const qsizetype from = at + head.size();
    // The search starts at the header's own CRLF, so an empty section is handled. If the next
    // header follows at once, next equals from - 2 and mid takes 0 bytes. Otherwise the slice ends
    // after the CRLF of the section's last line. When no section follows, -1 takes the text to the
    // end of the file.
    const qsizetype next = file.indexOf("\r\n[", from - 2);
    return file.mid(from, next < 0 ? -1 : next + 2 - from);
}

// The exact bytes expected in a scheme section: four CRLF lines for each entry, in a fixed order,
// because every comparison is byte for byte.
QByteArray expectedSection(const TContraste& c)
{
    QByteArray out;
    for (int i = 0; i < 8; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The style bits are split across the three a-keys: bit 0 goes to negrita, bit 1 to
        // cursiva and bit 2 to subrayado. For example, style 5 (binary 101) gives negrita=1,
        // cursiva=0 and subrayado=1.
        const quint8 s = c.Entradas[i].Estilo;
        out += "c" + n + "=" + QByteArray::number(c.Entradas[i].Color) + "\r\n";
        out += "a" + n + ".negrita=" + QByteArray::number(s & 1) + "\r\n";
        out += "a" + n + ".cursiva=" + QByteArray::number((s >> 1) & 1) + "\r\n";
        out += "a" + n + ".subrayado=" + QByteArray::number((s >> 2) & 1) + "\r\n";
    }
    return out;
}

// A fixture that seeds Config.ini with stored schemes and drives the settings window and its two
// scheme dialogs. It also has helpers that read the file back.
class Schemes : public MainWindowTest {
protected:
    // Writes the stored schemes (count: [aux] c, by default all of them plus Default) and starts.
    void startStored(const QList<Stored>& schemes, int count = -1, const QByteArray& extra = {})
    {
        // The extra text is written first, so the name and count keys that follow are added to it
        // and do not replace it.
        if (!extra.isEmpty())
            dir.write(QStringLiteral("Config.ini"), extra);
        platform::IniFile ini(configPath());
        for (int k = 0; k < schemes.size(); ++k)
            writeStoredName(ini, k + 2, schemes[k].name);
        // The default count includes Default. Three schemes give c=4. An explicit count can differ
        // from the real number of names, to test loading.
        writeStoredCount(ini, count < 0 ? int(schemes.size()) + 1 : count);
        // The sections as writeScheme writes them, in one go.
        QByteArray bytes = configBytes();
        // The sections are added to the raw bytes as they now stand, so each one matches
        // expectedSection exactly.
        for (const Stored& s : schemes)
            bytes += "[" + s.name.toLatin1() + "]\r\n" + expectedSection(s.values);
        dir.write(QStringLiteral("Config.ini"), bytes);
        start();
    }
    // Seeds start at 1, so the scheme at list position p holds distinct(p). For example, in
    // named({"A","B","C"}), B is at position 2 with distinct(2).
    static QList<Stored> named(const QStringList& names)
    {
        QList<Stored> out;
        for (int i = 0; i < names.size(); ++i)
            out.push_back({names[i], distinct(i + 1)});
        return out;
    }

    // FConfig is the settings window that start() created. Every fixture helper goes through it.
    TFConfig& cfg() { return *FConfig; }
    QStringList listed() { return cfg().schemeNames(); }

    // Runs trigger; once dialog d shows modally, runs inDialog inside it (and closes d if that
    // left it open). Returns whether d was shown.
    static bool whenShown(QDialog* d, const std::function<void()>& trigger,
                          const std::function<void()>& inDialog)
    {
        // The shown flag is captured by reference. This works because the timer lives only within
        // this call.
        bool shown = false;
        QTimer poll;
        // A zero interval makes the timer fire each time the event loop runs, including inside the
        // dialog's own modal loop that trigger starts.
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!d->isVisible())
                return;
            // Polling stops before inDialog runs, so event processing inside inDialog cannot fire
            // the timer and run inDialog a second time.
            poll.stop();
            shown = true;
            inDialog();
            // Rejecting a dialog that is still open ends its modal loop, so trigger can return.
            if (d->isVisible())
                d->reject();
        });
        poll.start();
        trigger();
        // If the dialog never appeared, trigger has already returned at this point, and stopping
        // the timer leaves shown false.
        poll.stop();
        return shown;
    }

    // New scheme through the button and the dialog; returns whether the dialog showed.
    bool newScheme(const QString& name)
    {
        // The dialog must open with an empty field and must close as Accepted even for a name that
        // is refused afterwards. The refusal appears only as a prompt from the settings window.
        return whenShown(FNuevo_Contraste, [this] { cfg().btnNuevo_Contraste->click(); }, [&] {
            EXPECT_TRUE(FNuevo_Contraste->edNombre->text().isEmpty());
            FNuevo_Contraste->edNombre->setText(name);
            FNuevo_Contraste->Button1->click();
            EXPECT_FALSE(FNuevo_Contraste->isVisible());
            EXPECT_EQ(FNuevo_Contraste->result(), QDialog::Accepted);
        });
    }
    // Save through the button and the dialog: overwrite (copyName empty) or save a copy.
    bool save(const std::optional<QString>& copyName = std::nullopt)
    {
        return whenShown(FGuardar_Contraste, [this] { cfg().btnGuardar_Contraste->click(); }, [&] {
            // A copy selects Nuevo and then sets the name with setText, which bypasses the typing
            // filter that QTest::keyClicks goes through.
            if (copyName) {
                FGuardar_Contraste->Nuevo->click();
                FGuardar_Contraste->edNombre->setText(*copyName);
            } else {
                FGuardar_Contraste->Sobreescribir->click();
            }
            FGuardar_Contraste->Aceptar->click();
            EXPECT_FALSE(FGuardar_Contraste->isVisible());
        });
    }
    // The user chooses list position p.
    void choose(int p)
    {
        // Qt's setCurrentIndex never emits activated, so the signal is emitted here by hand to run
        // the window's handler as a user choice would.
        cfg().Contraste->setCurrentIndex(p);
        emit cfg().Contraste->activated(p);
    }
    // The user chooses element e and colour list entry c.
    void chooseColour(int e, int c)
    {
        // The element row is set before the colour, so the colour choice goes to entry e.
        cfg().Lista_Palabras->setCurrentRow(e);
        cfg().Color->setCurrentIndex(c);
        emit cfg().Color->activated(c);
    }
    void expectError(const QString& text)
    {
        // Exactly one prompt is required. A second prompt, or none, fails the test before the text
        // is compared.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, text);
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    }
    void expectLimit()
    {
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "El limite de constrastes es 20");
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::None);
        EXPECT_EQ(prompts.shown[0].buttons, platform::ButtonOk);
    }
    // Ends the run the way Exit does (no write-back) and starts again over the same file.
    void restartWithoutWriteBack()
    {
        // Clearing main lets start() build fresh windows. The file keeps only what was written to
        // it directly.
        destroyWindows();
        main = nullptr;
        start();
    }
    // A new IniFile is opened on each call, so every read sees the file as it stands at that
    // moment.
    platform::IniFile ini() const { return platform::IniFile(configPath()); }
};

// -------------------------------------------------------------------------------------------
// Saving

TEST_F(Schemes, FirstSaveWritesNameSectionAndCountAtOnce)
{
    // An empty Config.ini, so only Default is listed before the new scheme is added.
    start();
    ASSERT_TRUE(newScheme("Noche"));
    chooseColour(5, 0);              // black background
    cfg().Lista_Palabras->setCurrentRow(2);
    cfg().Cursiva->click();          // italic strings
    ASSERT_TRUE(save());
    EXPECT_TRUE(prompts.shown.empty());

    // The new scheme starts from the Default values. Only the two edited entries differ from them.
    TContraste expected = defaultScheme();
    expected.Entradas[5].Color = 0;
    expected.Entradas[2].Estilo = kEstiloCursiva;
    const QByteArray file = configBytes();
    EXPECT_EQ(sectionOf(file, "Noche"), expectedSection(expected));
    // A single stored scheme is listed at position 1, so its name key is c2 and the count, Default
    // included, is 2.
    EXPECT_EQ(sectionOf(file, "contrastes"), "c2=Noche\r\n");
    EXPECT_EQ(sectionOf(file, "aux"), "c=2\r\n");
    EXPECT_EQ(cfg().Contrastes_Guardados, 2);

    // Ended without the write-back, the scheme is still listed at the next start.
    restartWithoutWriteBack();
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "Noche"}));
    EXPECT_EQ(cfg().Contrastes[1], expected);
}

TEST_F(Schemes, SavingAStoredSchemeAgainRewritesItsSectionOnly)
{
    // B sits at list position 2 and holds distinct(2).
    startStored(named({"A", "B", "C"}));
    const QByteArray before = configBytes();
    choose(2);
    chooseColour(3, 15);   // symbols white
    EXPECT_EQ(configBytes(), before) << "edits stay in memory until saved";
    ASSERT_TRUE(save());

    TContraste b = distinct(2);
    b.Entradas[3].Color = 16777215;
    QByteArray after = before;
    // Only the bytes of B's section are replaced in the old file, so any change to another section
    // or key makes the comparison fail.
    after.replace("[B]\r\n" + expectedSection(distinct(2)), "[B]\r\n" + expectedSection(b));
    EXPECT_EQ(configBytes(), after);
    // B was already stored, so the stored count does not change.
    EXPECT_EQ(cfg().Contrastes_Guardados, 4);
    EXPECT_EQ(cfg().Contraste->currentIndex(), 2);
}

TEST_F(Schemes, SchemesStoredInFrontOfUnsavedOnesKeepTheNameKeysWithoutGaps)
{
    // S is stored at position 1. U1 and U2 are then added unsaved at positions 2 and 3.
    startStored(named({"S"}));
    ASSERT_TRUE(newScheme("U1"));
    ASSERT_TRUE(newScheme("U2"));
    // Saving the second unsaved scheme moves it in front of the first.
    ASSERT_TRUE(save());
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "S", "U2", "U1"}));
    EXPECT_EQ(cfg().Contraste->currentIndex(), 2);
    // U2 now sits at position 2, so its key is c3. The count of 3 covers Default, S and U2, and
    // leaves out the unsaved U1.
    EXPECT_EQ(readStoredName(ini(), 3), "U2");
    EXPECT_EQ(readStoredCount(ini()), 3);

    // A copy of S goes in front of the unsaved U1 too, and becomes the choice.
    choose(1);
    ASSERT_TRUE(save(QStringLiteral("Copia")));
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "S", "U2", "Copia", "U1"}));
    EXPECT_EQ(cfg().Contraste->currentIndex(), 3);
    // The copy takes the values of S. U1, which is still unsaved, keeps the Default values it was
    // created with.
    EXPECT_EQ(cfg().Contrastes[3], distinct(1));
    EXPECT_EQ(cfg().Contrastes[4], defaultScheme());
    EXPECT_EQ(readStoredName(ini(), 4), "Copia");
    EXPECT_EQ(readStoredCount(ini()), 4);
    EXPECT_EQ(sectionOf(configBytes(), "Copia"), expectedSection(distinct(1)));
    // Num_Contrastes counts every listed scheme. Contrastes_Guardados counts only the stored ones
    // in front.
    EXPECT_EQ(cfg().Num_Contrastes, 5);
    EXPECT_EQ(cfg().Contrastes_Guardados, 4);

    restartWithoutWriteBack();
    // After a restart only the stored prefix comes back, so U1 is gone.
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "S", "U2", "Copia"}));
}

// One refused copy name: the label for the test name, the typed text, and the expected error text.
struct CopyCase {
    const char* name;
    QString text;
    QString message;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class SchemeCopyRefused : public Schemes, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(SchemeCopyRefused, LikeANewSchemeName)
{
    // Position 1 is Noche. Each refused copy must leave the list, the count and every byte of the
    // file as they were.
    startStored(named({"Noche", "Dia"}));
    const QByteArray before = configBytes();
    choose(1);
    prompts.answer(platform::ButtonOk);
    ASSERT_TRUE(save(GetParam().text));
    expectError(GetParam().message);
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "Noche", "Dia"}));
    EXPECT_EQ(cfg().Num_Contrastes, 3);
    EXPECT_EQ(configBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, SchemeCopyRefused,
    ::testing::Values(CopyCase{"empty", "", "Tienes que escribir un nombre para el contraste"},
                      CopyCase{"same_name", "Noche", "El nombre introducido ya existe"},
                      CopyCase{"other_in_other_case", "DIA", "El nombre introducido ya existe"},
                      CopyCase{"default", "default    ", "El nombre introducido ya existe"},
                      CopyCase{"fixed_section", "Reciente",
                               "El nombre \"Reciente\" esta reservado para la configuracion de Kestrune"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Schemes, SaveDialogKeepsItsChoiceAndDropsTypedBlanks)
{
    startStored(named({"Noche"}));
    choose(1);
    // ensureBuilt lets the test check the controls before the first show. At that point
    // Sobreescribir is checked and Sobreescribir_Cambiar is hidden and disabled.
    TFGuardar_Contraste& d = *FGuardar_Contraste;
    d.ensureBuilt();
    EXPECT_TRUE(d.Sobreescribir->isChecked());
    EXPECT_FALSE(d.Sobreescribir_Cambiar->isVisibleTo(&d));
    EXPECT_FALSE(d.Sobreescribir_Cambiar->isEnabled());
    ASSERT_TRUE(whenShown(&d, [this] { cfg().btnGuardar_Contraste->click(); }, [&] {
        EXPECT_EQ(d.edNombre->text(), "Noche");
        EXPECT_FALSE(d.edNombre->isEnabled());
        d.Nuevo->click();
        EXPECT_TRUE(d.edNombre->isEnabled());
        EXPECT_TRUE(d.edNombre->text().isEmpty());
        d.edNombre->setFocus();
        // keyClicks goes through the field's key handling, which drops the typed blank, so "Mi
        // copia" becomes "Micopia".
        QTest::keyClicks(d.edNombre, "Mi copia");
        EXPECT_EQ(d.edNombre->text(), "Micopia");
        d.Cancelar->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }));
    // Cancelling adds nothing to the list.
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "Noche"}));

    // Shown again: the copy choice is still active, the field enabled with the scheme's name.
    ASSERT_TRUE(whenShown(&d, [this] { cfg().btnGuardar_Contraste->click(); }, [&] {
        EXPECT_TRUE(d.Nuevo->isChecked());
        EXPECT_TRUE(d.edNombre->isEnabled());
        EXPECT_EQ(d.edNombre->text(), "Noche");
        d.Sobreescribir->click();
        EXPECT_FALSE(d.edNombre->isEnabled());
        EXPECT_EQ(d.edNombre->text(), "Noche");
        d.Cancelar->click();
    }));
}

TEST_F(Schemes, HandEditedNamesThatAreNoSectionAreNeverWrittenNorErased)
{
    // The extra text adds a [config] section that holds a key which is not a scheme value. Count 3
    // then lists config at position 1 and Buena at position 2.
    startStored({{"config", distinct(1)}, {"Buena", distinct(2)}}, 3,
                "[config]\r\nruta_tarqo=/herramientas/\r\n");
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "config", "Buena"}));
    const QByteArray before = configBytes();
    choose(1);
    prompts.answer(platform::ButtonOk);
    // Saving a scheme under a reserved name is refused and leaves every byte of the file
    // unchanged.
    ASSERT_TRUE(save());
    expectError("El nombre \"config\" esta reservado para la configuracion de Kestrune");
    EXPECT_EQ(configBytes(), before);

    prompts.shown.clear();
    // Deleting config asks nothing and keeps the [config] section with its other key. Buena moves
    // down to c2, c3 disappears and the count drops to 2.
    cfg().btnEliminar_Contraste->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(ini().readString("config", "ruta_tarqo", "?"), "/herramientas/");
    EXPECT_EQ(readStoredName(ini(), 2), "Buena");
    EXPECT_EQ(ini().readString("contrastes", "c3", "?"), "?") << "c3 removed";
    EXPECT_EQ(readStoredCount(ini()), 2);
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "Buena"}));
}

// -------------------------------------------------------------------------------------------
// Deleting

TEST_F(Schemes, DeletingTheMiddleOfThreeStoredSchemes)
{
    startStored(named({"A", "B", "C"}));
    // Position 2 is B. Deleting it asks for no confirmation.
    choose(2);
    cfg().btnEliminar_Contraste->click();
    EXPECT_TRUE(prompts.shown.empty());

    const QByteArray file = configBytes();
    EXPECT_FALSE(file.contains("[B]"));
    EXPECT_EQ(sectionOf(file, "A"), expectedSection(distinct(1)));
    EXPECT_EQ(sectionOf(file, "C"), expectedSection(distinct(3)));
    // The remaining name keys are numbered again with no gap, so C moves from c4 to c3.
    EXPECT_EQ(sectionOf(file, "contrastes"), "c2=A\r\nc3=C\r\n");
    EXPECT_EQ(sectionOf(file, "aux"), "c=3\r\n");
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "A", "C"}));
    // After the deletion the choice moves to position 1, and A and C keep their own values.
    EXPECT_EQ(cfg().Contraste->currentIndex(), 1);
    EXPECT_EQ(cfg().Num_Contrastes, 3);
    EXPECT_EQ(cfg().Contrastes_Guardados, 3);
    EXPECT_EQ(cfg().Contrastes[1], distinct(1));
    EXPECT_EQ(cfg().Contrastes[2], distinct(3));
}

TEST_F(Schemes, DeletingAnUnsavedSchemeKeepsTheStoredOnes)
{
    startStored(named({"A"}));
    // Nueva is at position 2 and was never saved. Deleting it rewrites the count with the same
    // value, so the file bytes do not change.
    ASSERT_TRUE(newScheme("Nueva"));
    const QByteArray before = configBytes();
    cfg().btnEliminar_Contraste->click();
    EXPECT_EQ(configBytes(), before) << "c=2 rewritten as it was";
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "A"}));
    EXPECT_EQ(cfg().Contraste->currentIndex(), 1);
    EXPECT_EQ(cfg().Contrastes_Guardados, 2);
    EXPECT_EQ(cfg().Num_Contrastes, 2);
}

// -------------------------------------------------------------------------------------------
// New schemes and the limit of 20

struct LimitCase {
    // The number of listed schemes, Default included, and whether the New dialog is expected to
    // open.
    int schemes;   // in the list, Default included
    bool dialog;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.schemes; }

class SchemeLimit : public Schemes, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SchemeLimit, NewAndCopyStopAtTwenty)
{
    const LimitCase& c = GetParam();
    QStringList names;
    // The names run from S2 to S<schemes>, so together with Default the list holds exactly
    // c.schemes entries.
    for (int k = 2; k <= c.schemes; ++k)
        names << QStringLiteral("S%1").arg(k);
    startStored(named(names));
    ASSERT_EQ(cfg().Num_Contrastes, c.schemes);

    // At 20 the limit notice appears in place of the dialog. It is answered in advance, and
    // newScheme returns false.
    if (!c.dialog)
        prompts.answer(platform::ButtonOk);
    EXPECT_EQ(newScheme("Otra"), c.dialog);
    if (c.dialog) {
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(cfg().Num_Contrastes, c.schemes + 1);
        EXPECT_EQ(cfg().Contraste->currentIndex(), c.schemes);
        EXPECT_EQ(listed().last(), "Otra");
    } else {
        expectLimit();
        EXPECT_EQ(cfg().Num_Contrastes, 20);
        EXPECT_EQ(cfg().Contraste->count(), 20);
    }

    // A copy needs a free slot as well.
    prompts.shown.clear();
    choose(1);
    // Traces: with 18 schemes, New gives 19 and the copy fills slot 20. With 19, New gives 20 and
    // the copy is refused. With 20, both are refused.
    const bool room = cfg().Num_Contrastes < 20;
    if (!room)
        prompts.answer(platform::ButtonOk);
    ASSERT_TRUE(save(QStringLiteral("Copia")));
    if (room) {
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(cfg().Num_Contrastes, 20);
    } else {
        expectLimit();
        EXPECT_EQ(cfg().Contraste->count(), 20);
        // A refused copy adds no entry to the list.
        EXPECT_EQ(findSchemeName(listed(), "Copia"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeLimit,
                         ::testing::Values(LimitCase{18, true}, LimitCase{19, true}, LimitCase{20, false}),
                         [](const auto& info) { return std::to_string(info.param.schemes); });

struct NewNameCase {
    const char* name;
    QString text;
    // An empty message means the name is accepted.
    QString message;   // empty: accepted
};

void PrintTo(const NewNameCase& c, std::ostream* os) { *os << c.name; }

class NewSchemeName : public Schemes, public ::testing::WithParamInterface<NewNameCase> {};

TEST_P(NewSchemeName, RefusedOrMadeAndChosen)
{
    const NewNameCase& c = GetParam();
    // Noche is stored at position 1, so an accepted name goes to position 2.
    startStored(named({"Noche"}));
    if (!c.message.isEmpty())
        prompts.answer(platform::ButtonOk);
    ASSERT_TRUE(newScheme(c.text));
    if (c.message.isEmpty()) {
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(listed(), QStringList({kNombreDefault, "Noche", c.text}));
        EXPECT_EQ(cfg().Contraste->currentIndex(), 2);
        // An accepted name gets the Default values and stays unsaved. Delete is enabled because
        // the choice is not Default.
        EXPECT_EQ(cfg().Contrastes[2], defaultScheme());
        EXPECT_TRUE(cfg().btnEliminar_Contraste->isEnabled());
    } else {
        expectError(c.message);
        EXPECT_EQ(listed(), QStringList({kNombreDefault, "Noche"}));
        EXPECT_EQ(cfg().Num_Contrastes, 2);
    }
    // Accepted or refused, a new scheme never changes the stored count.
    EXPECT_EQ(cfg().Contrastes_Guardados, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, NewSchemeName,
    ::testing::Values(
        NewNameCase{"empty", "", "Tienes que escribir un nombre para el contraste"},
        NewNameCase{"duplicate_other_case", "nOCHE", "El nombre introducido ya existe"},
        NewNameCase{"default_with_blanks", "Default    ", "El nombre introducido ya existe"},
        NewNameCase{"default_with_blanks_upper", "DEFAULT    ", "El nombre introducido ya existe"},
        NewNameCase{"default", "Default", ""},
        NewNameCase{"blanks_inside", "Mi tema", ""},
        NewNameCase{"fixed_aux", "AUX", "El nombre \"AUX\" esta reservado para la configuracion de Kestrune"},
        NewNameCase{"fixed_contrastes", "contrastes",
                    "El nombre \"contrastes\" esta reservado para la configuracion de Kestrune"},
        NewNameCase{"brackets", "[x]", "El nombre del contraste no puede contener corchetes ni caracteres de control"},
        NewNameCase{"outer_blank", " x", "El nombre del contraste no puede empezar ni acabar con blancos o comillas"},
        NewNameCase{"quoted", "\"x\"", "El nombre del contraste no puede empezar ni acabar con blancos o comillas"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Schemes, NewSchemeDefaultCanBeSavedAndDeleted)
{
    start();
    // A new scheme called Default is saved into its own [Default] section with the Default values.
    ASSERT_TRUE(newScheme("Default"));
    ASSERT_TRUE(save());
    EXPECT_EQ(readStoredName(ini(), 2), "Default");
    EXPECT_EQ(sectionOf(configBytes(), "Default"), expectedSection(defaultScheme()));
    // Deleting it removes the section, brings the count back to 1 and returns to position 0, where
    // Delete is disabled.
    cfg().btnEliminar_Contraste->click();
    EXPECT_FALSE(configBytes().contains("[Default]"));
    EXPECT_EQ(readStoredCount(ini()), 1);
    EXPECT_EQ(cfg().Contraste->currentIndex(), 0);
    EXPECT_FALSE(cfg().btnEliminar_Contraste->isEnabled());
}

// -------------------------------------------------------------------------------------------
// Loading

TEST_F(Schemes, MalformedValuesLoadWithoutError)
{
    watchStartup = true;
    prompts.answer(platform::ButtonOk);   // the tool-folder notice
    dialogs.cancel();
    // The count is 4, so positions 1 to 3 come from c2 to c4. Since c3 is missing, position 2 gets
    // an empty name. The quotes around c4 are dropped but its inner blanks are kept.
    startWith("[aux]\r\nc=4\r\n[contrastes]\r\nc2=Rara\r\nc4=\"  Con blancos \"\r\nultimo_contraste=9\r\n"
              "[Rara]\r\nc0=abc\r\na0.negrita=2\r\nc1=0x0000FF\r\na1.cursiva=1\r\nc2=12345678\r\n"
              "a2.subrayado=yes\r\nc5=-1\r\n");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(listed(), QStringList({kNombreDefault, "Rara", "", "  Con blancos "}));
    EXPECT_EQ(cfg().Contrastes_Guardados, 4);
    const TContraste& rara = cfg().Contrastes[1];
    // Per these checks, "abc" reads as 0, negrita=2 does not set the bold flag, hex 0x0000FF reads
    // as 255, and the large value and -1 are kept as they are.
    EXPECT_EQ(rara.Entradas[0], (TEntradaContraste{0, 0}));
    EXPECT_EQ(rara.Entradas[1], (TEntradaContraste{kEstiloCursiva, 255}));
    EXPECT_EQ(rara.Entradas[2], (TEntradaContraste{0, 12345678}));
    EXPECT_EQ(rara.Entradas[5], (TEntradaContraste{0, -1}));
    // A choice that names no position of the list selects Default.
    EXPECT_EQ(cfg().Contraste->currentIndex(), 0);
    EXPECT_FALSE(cfg().btnGuardar_Contraste->isEnabled());

    // A colour that is none of the sixteen shows no entry of the colour list.
    choose(1);
    cfg().Lista_Palabras->setCurrentRow(2);
    EXPECT_EQ(cfg().Color->currentIndex(), -1);
    cfg().Lista_Palabras->setCurrentRow(1);
    EXPECT_EQ(cfg().Color->currentText(), "Red ");
    EXPECT_TRUE(cfg().Cursiva->isChecked());
    EXPECT_FALSE(cfg().Negrita->isChecked());
}

TEST_F(Schemes, StoredCountAboveTwentyLoadsTwenty)
{
    QStringList names;
    for (int k = 2; k <= 25; ++k)
        names << QStringLiteral("S%1").arg(k);
    // There are 24 names and a count of 25, but only positions up to 19 are loaded. Position 19
    // holds S20, which was written with seed 19.
    startStored(named(names), 25);
    EXPECT_EQ(cfg().Contraste->count(), 20);
    EXPECT_EQ(listed().last(), "S20");
    EXPECT_EQ(cfg().Num_Contrastes, 20);
    EXPECT_EQ(cfg().Contrastes_Guardados, 20);
    EXPECT_EQ(cfg().Contrastes[19], distinct(19));
}

TEST_F(Schemes, LastChoiceIsRestoredAndApplied)
{
    // The extra text sets ultimo_contraste to 2 before loading, so B is chosen at start.
    startStored(named({"A", "B"}), -1, "[contrastes]\r\nultimo_contraste=2\r\n");
    EXPECT_EQ(cfg().Contraste->currentIndex(), 2);
    EXPECT_TRUE(cfg().btnEliminar_Contraste->isEnabled());
    THija* h = unnamedEditor("Nuevo 1");
    cfg().AplicarContraste();
    // The key attribute follows entry 0 of the chosen scheme.
    EXPECT_EQ(h->Reservadas->KeyAttri().Foreground(), distinct(2).Entradas[0].Color);
}

// -------------------------------------------------------------------------------------------
// The element controls

TEST_F(Schemes, DefaultDisablesTheSixControlsAndShowsItsValues)
{
    startStored(named({"A"}));
    // The colour list, the three style boxes and the Save and Delete buttons.
    QWidget* six[] = {cfg().Color, cfg().Negrita, cfg().Cursiva, cfg().Subrayado,
                      cfg().btnGuardar_Contraste, cfg().btnEliminar_Contraste};
    choose(1);
    for (QWidget* w : six)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    choose(0);
    for (QWidget* w : six)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // New and the element list stay usable on Default, so its values can still be viewed.
    EXPECT_TRUE(cfg().btnNuevo_Contraste->isEnabled());
    EXPECT_TRUE(cfg().Lista_Palabras->isEnabled());

    const auto& colours = standardColours();
    const TContraste d = defaultScheme();
    // The colour list index maps back to each Default colour, and only entry 0 shows bold.
    for (int e = 0; e < 8; ++e) {
        cfg().Lista_Palabras->setCurrentRow(e);
        EXPECT_EQ(colours[cfg().Color->currentIndex()].value, d.Entradas[e].Color) << e;
        EXPECT_EQ(cfg().Negrita->isChecked(), e == 0) << e;
        EXPECT_FALSE(cfg().Cursiva->isChecked());
        EXPECT_FALSE(cfg().Subrayado->isChecked());
    }
}

TEST_F(Schemes, ColourListShowsSixteenSwatchesWithNames)
{
    start();
    // Each of the sixteen entries has the name of its standard colour and an icon.
    ASSERT_EQ(cfg().Color->count(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cfg().Color->itemText(i), standardColours()[i].name);
        EXPECT_FALSE(cfg().Color->itemIcon(i).isNull());
    }
}

TEST_F(Schemes, EditsChangeOnlyTheChosenEntryAndApply)
{
    startStored(named({"A"}));
    THija* h = unnamedEditor("Nuevo 1");
    // An editor is open first, so the edits are checked to reach it at once.
    choose(1);
    chooseColour(4, 9);   // numbers red
    cfg().Lista_Palabras->setCurrentRow(6);
    cfg().Subrayado->click();
    cfg().Negrita->click();

    TContraste expected = distinct(1);
    expected.Entradas[4].Color = 255;
    // Entry 6 of distinct(1) has style (1+6)%8 = 7, with all three bits set. Each click toggles
    // its flag, which the XOR models, so underline and bold are cleared.
    expected.Entradas[6].Estilo ^= kEstiloSubrayado | kEstiloNegrita;
    EXPECT_EQ(cfg().Contrastes[1], expected);
    EXPECT_EQ(h->Reservadas->NumberAttri().Foreground(), 255);
    EXPECT_EQ(h->Reservadas->DatPreDefAttri().Style().bits(), expected.Entradas[6].Estilo);
    // Showing the values of another element changes nothing.
    cfg().Lista_Palabras->setCurrentRow(0);
    EXPECT_EQ(cfg().Contrastes[1], expected);
}

// -------------------------------------------------------------------------------------------
// Applying

TEST_F(Schemes, ApplyingSetsEveryEditorWindow)
{
    TContraste dark = distinct(5);
    // Entry 5 drives the editor background and not a highlighter attribute, as the checks below
    // show.
    dark.Entradas[5] = {kEstiloNegrita, 8388608};   // navy background
    startStored({{"Oscuro", dark}});
    QList<THija*> editors = {unnamedEditor("Nuevo 1"), unnamedEditor("Nuevo 2")};
    // ConstPreDefAttri is not among the attributes the scheme sets, so its colour from before is
    // kept for comparison.
    const TColor constBefore = editors[0]->Reservadas->ConstPreDefAttri().Foreground();
    // The font and size set here are applied together with the scheme when the choice is made.
    cfg().Tipo_Letra->setCurrentIndex(0);
    cfg().Tamanyo_Letra->setEditText("14");
    choose(1);
    EXPECT_TRUE(prompts.shown.empty());

    for (THija* h : editors) {
        TSynGeneralSyn& s = *h->Reservadas;
        // Each attribute is paired with its scheme entry. Entry 5 is skipped because it is the
        // background.
        const std::pair<TSynHighlighterAttributes*, int> attrs[] = {
            {&s.KeyAttri(), 0},    {&s.CommentAttri(), 1},   {&s.StringAttri(), 2},
            {&s.SymbolAttri(), 3}, {&s.NumberAttri(), 4},    {&s.DatPreDefAttri(), 6},
            {&s.IdentifierAttri(), 7}};
        for (const auto& [a, e] : attrs) {
            EXPECT_EQ(a->Foreground(), dark.Entradas[e].Color) << e;
            EXPECT_EQ(a->Style().bits(), dark.Entradas[e].Estilo) << e;
        }
        EXPECT_EQ(s.ConstPreDefAttri().Foreground(), constBefore);
        EXPECT_EQ(h->Lexer->editorBackground(), QColor(0, 0, 128));
        EXPECT_EQ(h->Lexer->editorFont().family(), "Courier New");
        EXPECT_EQ(h->Lexer->editorFont().pointSize(), 14);
        // On the navy background the caret colour read back is 0xFFFFFF.
        EXPECT_EQ(h->Codigo->SendScintilla(QsciScintillaBase::SCI_GETCARETFORE), 0xFFFFFF)
            << "caret visible on the dark background";
    }

    // Back on Default: light background, dark caret.
    choose(0);
    EXPECT_EQ(editors[1]->Lexer->editorBackground(), QColor(Qt::white));
    EXPECT_EQ(editors[1]->Codigo->SendScintilla(QsciScintillaBase::SCI_GETCARETFORE), 0);
    EXPECT_EQ(editors[1]->Reservadas->KeyAttri().Style().bits(), kEstiloNegrita);
}

// Whether the size text is expected to give a conversion error prompt.
struct SizeCase {
    const char* name;
    QString text;
    bool error;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SchemeFontSize : public Schemes, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SchemeFontSize, BadOrNonPositiveSizeKeepsTheSizeAndAppliesTheRest)
{
    const SizeCase& c = GetParam();
    startStored(named({"A"}));
    QList<THija*> editors = {unnamedEditor("Nuevo 1"), unnamedEditor("Nuevo 2")};
    // Size 12 is applied first, so every later case can check that it is kept.
    cfg().Tamanyo_Letra->setEditText("12");
    cfg().AplicarContraste();
    cfg().Tamanyo_Letra->setEditText(c.text);
    if (c.error)
        prompts.answer(platform::ButtonOk);
    choose(1);
    // Text that is not a number gives one error naming the text. Zero and negative numbers are
    // ignored without a prompt.
    if (c.error)
        expectError("'" + c.text + "' is not a valid integer value");
    else
        EXPECT_TRUE(prompts.shown.empty());
    for (THija* h : editors) {
        // In every case the colours and background of the scheme still reach each editor, while
        // the size stays 12.
        EXPECT_EQ(h->Lexer->editorFont().pointSize(), 12);
        EXPECT_EQ(h->Reservadas->KeyAttri().Foreground(), distinct(1).Entradas[0].Color);
        EXPECT_EQ(h->Reservadas->IdentifierAttri().Foreground(), distinct(1).Entradas[7].Color);
        EXPECT_EQ(h->Lexer->editorBackground(), SynLexer::toQColor(distinct(1).Entradas[5].Color));
    }
    // The size box keeps what was typed. It is not reset to the size in use.
    EXPECT_EQ(cfg().Tamanyo_Letra->currentText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeFontSize,
                         ::testing::Values(SizeCase{"text", "abc", true}, SizeCase{"fraction", "10.5", true},
                                           SizeCase{"empty", "", true}, SizeCase{"zero", "0", false},
                                           SizeCase{"negative", "-3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Schemes, BadSizeDuringNewSchemeKeepsListAndTableInStep)
{
    start();
    // An editor is open, so applying the font to it reads the size and reports the error.
    unnamedEditor("Nuevo 1");
    cfg().Tamanyo_Letra->setEditText("x");
    prompts.answer(platform::ButtonOk);
    ASSERT_TRUE(newScheme("Nueva"));
    expectError("'x' is not a valid integer value");
    // Despite the error, the new scheme is in both the table and the list, and it is the current
    // choice.
    EXPECT_EQ(cfg().Num_Contrastes, 2);
    EXPECT_EQ(cfg().Contraste->count(), 2);
    EXPECT_EQ(cfg().Contraste->currentIndex(), 1);
}

TEST_F(Schemes, WithoutEditorWindowsABadSizeIsNoError)
{
    // With no editor window open, choosing applies nothing, so the bad size gives no prompt.
    start();
    cfg().Tamanyo_Letra->setEditText("abc");
    choose(0);
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
