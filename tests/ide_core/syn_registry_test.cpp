// The key/value store and the highlighter's ReadRegistry / WriteRegistry over it.
#include "ide/core/key_value_store.h"
#include "ide/core/syn_general.h"
#include "ide/core/word_lists.h"

#include "support/temp_dir.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/system_call.h"

#include <map>
#include <string>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Kestrune\\General");

TEST(SynRegistry, ValuesRoundTrip)
{
    testsupport::TempDir dir;
    // pathBeside places registry.ini in the folder of the path it is given.
    KeyValueStore store(KeyValueStore::pathBeside(dir.file("Config.ini")));
    EXPECT_EQ(store.path(), dir.file("registry.ini"));

    const QString longText = QString(1500, QLatin1Char('w')) + QStringLiteral("\r\nend");
    // Each of these values needs escaping or care with length: empty, edge blanks, quotes,
    // backslash sequences, line ends, control characters, non-ASCII and a text of over 1500
    // characters.
    const std::vector<QString> values = {
        QString(), QStringLiteral("  blanks  "), QStringLiteral("\"quoted\""), QStringLiteral("a\\r\\n"),
        QStringLiteral("A\r\nB\r\n"), QStringLiteral("tab\there\x01"), QStringLiteral("\u00f1\u20ac\u0081"),
        longText};
    for (const QString& v : values) {
        store.writeValue(kKey, QStringLiteral("v"), v);
        EXPECT_EQ(store.readValue(kKey, QStringLiteral("v")), v) << v.toStdString();
    }
    // A shorter value leaves no continuation of the longer one behind.
    store.writeValue(kKey, QStringLiteral("v"), QStringLiteral("short"));
    EXPECT_EQ(store.readValue(kKey, QStringLiteral("v")), QStringLiteral("short"));
    EXPECT_FALSE(store.readValue(kKey, QStringLiteral("v#2")).has_value());

    EXPECT_TRUE(store.keyExists(kKey));
    EXPECT_FALSE(store.keyExists(QStringLiteral("Other")));
    EXPECT_FALSE(store.readValue(kKey, QStringLiteral("missing")).has_value());
    EXPECT_FALSE(store.readValue(QStringLiteral("Other"), QStringLiteral("v")).has_value());

    store.deleteValue(kKey, QStringLiteral("v"));
    EXPECT_FALSE(store.readValue(kKey, QStringLiteral("v")).has_value());
    store.writeValue(kKey, QStringLiteral("w"), QStringLiteral("1"));
    // deleteKey removes the key together with its remaining values, so keyExists turns false.
    store.deleteKey(kKey);
    EXPECT_FALSE(store.keyExists(kKey));
}

TEST(SynRegistry, EscapesDecodeLeniently)
{
    EXPECT_EQ(KeyValueStore::encode(u"a\\b\r\n\u00e9\u4e2d"), QStringLiteral("a\\\\b\\r\\n\\xE9\\u4E2D"));
    // Decoding keeps what it cannot read as it stands: an unknown escape, a \x with one digit and
    // a lone final backslash.
    EXPECT_EQ(KeyValueStore::decode(u"\\q\\x4\\"), QStringLiteral("\\q\\x4\\"));
}

TEST(SynRegistry, KeysThatCannotBeStored)
{
    testsupport::TempDir dir;
    KeyValueStore store(dir.file("registry.ini"));
    // Refused keys are empty, hold a square bracket, start with a blank or hold a line break, and
    // writeValue throws on each.
    for (const QString& key : {QString(), QStringLiteral("a]b"), QStringLiteral("[a"), QStringLiteral(" a"),
                               QStringLiteral("a\nb")}) {
        EXPECT_FALSE(KeyValueStore::isValidKey(key)) << key.toStdString();
        EXPECT_THROW(store.writeValue(key, QStringLiteral("v"), QStringLiteral("1")), platform::Error);
    }
    TSynGeneralSyn syn;
    // WriteRegistry turns the refusal into false and creates no file.
    EXPECT_FALSE(syn.WriteRegistry(store, QStringLiteral("bad]key")));
    EXPECT_FALSE(QFile::exists(store.path()));
}

TEST(SynRegistry, WriteThenReadKeyWordsAndAttributes)
{
    testsupport::TempDir dir;
    KeyValueStore store(dir.file("registry.ini"));

    TSynGeneralSyn source;
    setUpReservedWords(source);
    source.KeyWords().add("mixed");   // kept as it is, like every word read back
    source.StringAttri().setForeground(makeColor(1, 2, 3));
    source.StringAttri().setBackground(makeColor(4, 5, 6));
    source.StringAttri().setStyle({fsItalic, fsUnderline});
    ASSERT_TRUE(source.WriteRegistry(store, kKey));

    TSynGeneralSyn target;
    ASSERT_TRUE(target.ReadRegistry(store, kKey));
    EXPECT_EQ(target.KeyWords().words(), source.KeyWords().words());
    EXPECT_TRUE(target.ConstPreDefWords().empty()) << "only KeyWords is stored";
    // Every attribute must come back with the same foreground, background and style.
    for (int i = 0; i < source.AttrCount(); ++i) {
        const TSynHighlighterAttributes* a = source.Attribute(i);
        const TSynHighlighterAttributes* b = target.Attribute(i);
        EXPECT_EQ(b->Foreground(), a->Foreground()) << a->Name().toStdString();
        EXPECT_EQ(b->Background(), a->Background()) << a->Name().toStdString();
        EXPECT_EQ(b->Style(), a->Style()) << a->Name().toStdString();
    }
    EXPECT_FALSE(target.IsReservedWord("mixed")) << "words read back are not upper-cased";
}

TEST(SynRegistry, MissingKeyChangesNothing)
{
    testsupport::TempDir dir;
    KeyValueStore store(dir.file("registry.ini"));
    TSynGeneralSyn syn;
    syn.KeyWords().add("KEEP");
    syn.KeyAttri().setForeground(clGreen);
    // With no key, ReadRegistry returns false and keeps the words and attributes the object
    // already held.
    EXPECT_FALSE(syn.ReadRegistry(store, kKey));
    EXPECT_EQ(syn.KeyWords().words(), std::vector<std::string>{"KEEP"});
    EXPECT_EQ(syn.KeyAttri().Foreground(), clGreen);

    // A key without "KeyWords" still loads the attributes found.
    store.writeValue(kKey + QStringLiteral("\\Reserved word"), QStringLiteral("Foreground"), QStringLiteral("255"));
    store.writeValue(kKey, QStringLiteral("Other"), QStringLiteral("x"));
    // The Reserved word subkey feeds KeyAttri, and its foreground of 255 reads as makeColor(255,
    // 0, 0).
    EXPECT_TRUE(syn.ReadRegistry(store, kKey));
    EXPECT_EQ(syn.KeyWords().words(), std::vector<std::string>{"KEEP"});
    EXPECT_EQ(syn.KeyAttri().Foreground(), makeColor(255, 0, 0));
    // No Style value was stored, and the attribute ends up bold.
    EXPECT_EQ(syn.KeyAttri().Style(), TFontStyles{fsBold});
}

TEST(SynRegistry, KeyHoldingOnlySubkeysExists)
{
    testsupport::TempDir dir;
    KeyValueStore store(dir.file("registry.ini"));
    store.writeValue(kKey + QStringLiteral("\\Comment"), QStringLiteral("Foreground"), QStringLiteral("255"));
    struct Case {
        QString key;
        bool exists;
    };
    // keyExists ignores letter case and a trailing backslash. It is false for a partial name or
    // for a key below any that was written.
    const std::vector<Case> cases = {
        {kKey, true},
        {QStringLiteral("Software\\Kestrune"), true},           // every key above it
        {QStringLiteral("software\\KESTRUNE\\general"), true},  // letter case ignored
        {kKey + QStringLiteral("\\"), true},
        {kKey + QStringLiteral("\\Comment"), true},
        {QStringLiteral("Software\\Kestrune\\Gen"), false},   // a name's beginning is no key
        {kKey + QStringLiteral("\\Comment\\Deeper"), false},
        {QStringLiteral("Other"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.keyExists(c.key), c.exists) << c.key.toStdString();

    // The highlighter reads what is there: the attribute, and no KeyWords.
    TSynGeneralSyn syn;
    syn.KeyWords().add("KEEP");
    // Only a subkey was written, yet ReadRegistry finds the key and applies the Comment attribute.
    EXPECT_TRUE(syn.ReadRegistry(store, kKey));
    EXPECT_EQ(syn.CommentAttri().Foreground(), makeColor(255, 0, 0));
    EXPECT_EQ(syn.CommentAttri().Style(), TFontStyles{fsItalic});
    EXPECT_EQ(syn.KeyWords().words(), std::vector<std::string>{"KEEP"});
}

TEST(SynRegistry, RefusedWriteGivesFalse)
{
    testsupport::TempDir dir;
    const QString folder = dir.file("ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    // With only read and execute for the owner, no file can be created in the folder, so the write
    // fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    KeyValueStore store(folder + QStringLiteral("/registry.ini"));
    TSynGeneralSyn syn;
    EXPECT_FALSE(syn.WriteRegistry(store, kKey));
    // Write permission comes back so that TempDir can remove the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Counts the writer's renames (one per write) and can fail the next one.
class WriteCount {
public:
    WriteCount()
    {
        // Only calls named rename are counted. Returning EIO for them makes the store's write
        // fail, as the tests below expect, while every other call gets 0.
        platform::testing::setSystemCallHook([this](const char* call) {
            if (std::string(call) != "rename")
                return 0;
            ++writes;
            return failRename ? EIO : 0;
        });
    }
    // Clearing the hook keeps it from outliving the object whose this it captures.
    ~WriteCount() { platform::testing::setSystemCallHook({}); }
    // A copy's destructor would clear a hook that the original still relies on.
    WriteCount(const WriteCount&) = delete;
    WriteCount& operator=(const WriteCount&) = delete;
    int writes = 0;
    bool failRename = false;
};

TEST(SynRegistry, EachChangeIsOneWrite)
{
    testsupport::TempDir dir;
    KeyValueStore store(dir.file("registry.ini"));
    const QString longer(900, QLatin1Char('o'));
    const QString shorter(300, QLatin1Char('n'));
    {
        WriteCount count;
        store.writeValue(kKey, QStringLiteral("v"), longer);
        // Even a 900-character value is written with a single rename.
        EXPECT_EQ(count.writes, 1);
    }
    // A refused write of a shorter value leaves the longer one whole, and says so.
    {
        WriteCount count;
        count.failRename = true;
        // The refused rename throws, and the longer value is still read back whole afterwards.
        EXPECT_THROW(store.writeValue(kKey, QStringLiteral("v"), shorter), platform::Error);
    }
    EXPECT_EQ(store.readValue(kKey, QStringLiteral("v")), longer);
    {
        WriteCount count;
        store.writeValue(kKey, QStringLiteral("v"), shorter);
        EXPECT_EQ(count.writes, 1);
    }
    EXPECT_EQ(store.readValue(kKey, QStringLiteral("v")), shorter);

    // The highlighter's whole store is one write; a refused one changes nothing.
    TSynGeneralSyn syn;
    syn.KeyWords().add("PROCESS");
    {
        WriteCount count;
        EXPECT_TRUE(syn.WriteRegistry(store, kKey));
        // The whole highlighter store, words and attributes, goes out in a single rename.
        EXPECT_EQ(count.writes, 1);
    }
    const QByteArray before = testsupport::readFile(store.path());
    syn.KeyAttri().setForeground(clGreen);
    {
        WriteCount count;
        count.failRename = true;
        // With the rename refused, WriteRegistry returns false and the file's bytes stay as they
        // were.
        EXPECT_FALSE(syn.WriteRegistry(store, kKey));
    }
    EXPECT_EQ(testsupport::readFile(store.path()), before);
}

} // namespace
