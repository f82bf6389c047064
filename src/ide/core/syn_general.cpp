/*
 * Sets up and configures the general highlighter: it registers the named attributes, maps token
 * kinds to them, and keeps the comment styles, string delimiter, word-character set and four word
 * lists. Setters that change how lines are scanned rebuild the dispatch tables or announce
 * Scanning, and each attribute reports its own changes through a hook set at construction.
 * Listeners are told of changes by id, in a way that survives a listener removing itself. KeyWords
 * and the attributes are stored under one key, with one sub-key per attribute name, and are loaded
 * back from there.
 */
#include "ide/core/syn_general.h"

#include "ide/core/key_value_store.h"
#include "platform/core/error.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Construction

TSynHighlighterAttributes* TSynGeneralSyn::addAttribute(const char* name, TFontStyles style)
{
    const QString n = QString::fromLatin1(name);
    // Names must be unique because AttributeByName and the stored sub-keys both find an attribute
    // by its name alone.
    if (AttributeByName(n))
        throw platform::Error(QStringLiteral("Duplicate attribute name: %1").arg(n));
    auto attr = std::make_unique<TSynHighlighterAttributes>(n);
    attr->setStyle(style);
    fAttributes.push_back(std::move(attr));
    // The vector owns each attribute through unique_ptr, so the returned pointer stays valid when
    // later push_backs grow the vector.
    return fAttributes.back().get();
}

TSynGeneralSyn::TSynGeneralSyn()
{
    fConstPreDefAttri = addAttribute("Constante pre-definida");
    fDatPreDefAttri = addAttribute("Dato pre-definido");
    fPreDefFuncsAttri = addAttribute("Funcion pre-definida");
    fCommentAttri = addAttribute("Comment", {fsItalic});
    fIdentifierAttri = addAttribute("Identifier");
    fKeyAttri = addAttribute("Reserved word", {fsBold});
    fNumberAttri = addAttribute("Number");
    fSpaceAttri = addAttribute("Space");
    fStringAttri = addAttribute("String");
    fSymbolAttri = addAttribute("Symbol");
    fPreprocessorAttri = addAttribute("Preprocessor");
    // The hooks are set only after all eleven attributes exist, so a change to any of them is
    // announced as Attributes.
    for (auto& attr : fAttributes) {
        attr->setOnChange([this] { announce(TSynChange::Attributes); });
        attr->InternalSaveDefaultValues();
    }
    // The order follows the token kind numbers that AttributeOfKind uses as indices. The one null
    // entry leaves that kind without an attribute, and fSymbolAttri serves two kinds.
    fKindAttri = {fCommentAttri, fIdentifierAttri, fKeyAttri, fConstPreDefAttri, fDatPreDefAttri,
                  fPreDefFuncsAttri, nullptr, fNumberAttri, fPreprocessorAttri, fSpaceAttri,
                  fStringAttri, fSymbolAttri, fSymbolAttri};

    fStringDelim = '\'';
    // Every byte from 33 to 255 counts as a word character, so 223 bytes in all. This set is what
    // WordCharSet reports; ScanIdentifier reads IdentifierTable instead.
    for (int c = 33; c < 256; ++c)
        fIdentChars.set(std::size_t(c));
    // This must come after fStringDelim is set, because BuildDispatchTable gives that byte the
    // quoted-string routine.
    BuildDispatchTable();
    fRange = rsUnknown;
}

TSynGeneralSyn::~TSynGeneralSyn()
{
    // Listeners hear Destroyed while the attributes and lists still exist.
    announce(TSynChange::Destroyed);
}

TSynHighlighterAttributes* TSynGeneralSyn::Attribute(int index) const
{
    // Indices follow registration order: Attribute(3) is "Comment" and Attribute(11) is nullptr.
    if (index < 0 || index >= int(fAttributes.size()))
        return nullptr;
    return fAttributes[std::size_t(index)].get();
}

TSynHighlighterAttributes* TSynGeneralSyn::AttributeByName(const QString& name) const
{
    // This is a case-sensitive linear search, and at most one attribute can match.
    for (const auto& attr : fAttributes)
        if (attr->Name() == name)
            return attr.get();
    return nullptr;
}

TSynHighlighterAttributes* TSynGeneralSyn::DefaultAttributeOf(int index) const
{
    // This numbering differs from both the registration order and the token-kind order of
    // fKindAttri.
    switch (index) {
    case 0: return fCommentAttri;
    case 1: return fIdentifierAttri;
    case 2: return fKeyAttri;
    case 3: return fStringAttri;
    case 4: return fSpaceAttri;
    case 5: return fConstPreDefAttri;
    case 6: return fDatPreDefAttri;
    case 7: return fPreDefFuncsAttri;
    default: return nullptr;
    }
}

TSynHighlighterAttributes* TSynGeneralSyn::AttributeOfKind(int kind) const
{
    if (kind < 0 || kind >= TokenKindCount)
        return nullptr;
    return fKindAttri[std::size_t(kind)];
}

// ---------------------------------------------------------------------------------------------
// Settings

void TSynGeneralSyn::SetComments(CommentStyles styles)
{
    fComments = styles;
    // The single-character table depends on the styles; for example, without csAnsiStyle "("
    // becomes a one-byte symbol. The announcement is made even when the styles are unchanged.
    buildSingleTable();
    announce(TSynChange::Scanning);
}

void TSynGeneralSyn::SetDetectPreprocessor(bool value)
{
    // Only a real change is announced.
    if (value != fDetectPreprocessor) {
        fDetectPreprocessor = value;
        announce(TSynChange::Scanning);
    }
}

void TSynGeneralSyn::SetStringDelim(TStringDelim value)
{
    const char delim = value == sdSingleQuote ? '\'' : '"';
    // Rebuilding the table gives the old delimiter byte back its usual routine. No announcement is
    // made here.
    if (delim != fStringDelim) {
        fStringDelim = delim;
        BuildDispatchTable();
    }
}

std::string TSynGeneralSyn::IdentifierChars() const
{
    std::string out;
    for (int c = 0; c < 256; ++c)
        if (fIdentChars.test(std::size_t(c)))
            out += char(c);
    return out;
}

void TSynGeneralSyn::SetIdentifierChars(std::string_view chars)
{
    // The cast keeps bytes above 127 at bits 128 to 255; duplicate characters simply set the same
    // bit twice.
    fIdentChars.reset();
    for (char c : chars)
        fIdentChars.set(std::uint8_t(c));
    announce(TSynChange::WordChars);
}

void TSynGeneralSyn::setWordList(TSynWordList& list, std::vector<std::string>& words)
{
    // The caller's vector is upper-cased in place before the list is refilled from it. The word
    // index catches up through ensureWordIndex on the next scan.
    for (std::string& w : words)
        TSynWordList::upperCaseInPlace(w);
    list.clear();
    for (const std::string& w : words)
        list.add(w);
    announce(TSynChange::Scanning);
}

void TSynGeneralSyn::SetKeyWords(std::vector<std::string>& words) { setWordList(fKeyWords, words); }
void TSynGeneralSyn::SetConstPreDefWords(std::vector<std::string>& words) { setWordList(fConstPreDefWords, words); }
void TSynGeneralSyn::SetDatPreDefWords(std::vector<std::string>& words) { setWordList(fDatPreDefWords, words); }
void TSynGeneralSyn::SetPreDefFuncs(std::vector<std::string>& words) { setWordList(fPreDefFuncs, words); }

namespace {
bool lookUp(const TSynWordList& list, std::string_view word)
{
    // The word is copied so it can be upper-cased; since the lists are upper-cased too, the lookup
    // ignores the case of "a" to "z".
    std::string upper(word);
    TSynWordList::upperCaseInPlace(upper);
    return list.contains(upper);
}
} // namespace

bool TSynGeneralSyn::IsReservedWord(std::string_view word) const { return lookUp(fKeyWords, word); }
bool TSynGeneralSyn::IsConstWord(std::string_view word) const { return lookUp(fConstPreDefWords, word); }
bool TSynGeneralSyn::IsDataWord(std::string_view word) const { return lookUp(fDatPreDefWords, word); }
bool TSynGeneralSyn::IsFunctionWord(std::string_view word) const { return lookUp(fPreDefFuncs, word); }

// ---------------------------------------------------------------------------------------------
// Change announcements

int TSynGeneralSyn::AddChangeListener(ChangeListener listener)
{
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    const int id = fNextListenerId++;
    fListeners.push_back({id, std::move(listener)});
    return id;
}

void TSynGeneralSyn::RemoveChangeListener(int id)
{
    // An unknown id removes nothing.
    fListeners.erase(std::remove_if(fListeners.begin(), fListeners.end(),
                                    [id](const Listener& l) { return l.id == id; }),
                     fListeners.end());
}

void TSynGeneralSyn::announce(TSynChange change)
{
    // A listener may remove itself (or another) while it is told; walk by id.
    std::vector<int> ids;
    ids.reserve(fListeners.size());
    for (const Listener& l : fListeners)
        ids.push_back(l.id);
    // Listeners added during this call are not told, because their ids are not in the snapshot.
    for (int id : ids) {
        auto it = std::find_if(fListeners.begin(), fListeners.end(), [id](const Listener& l) { return l.id == id; });
        if (it != fListeners.end()) {
            // The listener is called through a copy, so removing itself from fListeners does not
            // destroy the function while it runs.
            ChangeListener fn = it->fn;
            fn(change);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stored settings

namespace {
const QString kKeyWordsValue = QStringLiteral("KeyWords");
const QString kForeground = QStringLiteral("Foreground");
const QString kBackground = QStringLiteral("Background");
const QString kStyle = QStringLiteral("Style");

QString attributeKey(const QString& key, const TSynHighlighterAttributes& attr)
{
    // For key "K" and the attribute "Comment" this gives "K\Comment".
    return key + QLatin1Char('\\') + attr.Name();
}
} // namespace

bool TSynGeneralSyn::ReadRegistry(const KeyValueStore& store, const QString& key)
{
    // One read of the store for the whole routine.
    const KeyValueStore root(store.path(), platform::IniFile::Routine);
    // A missing key returns false before anything is changed.
    if (!root.keyExists(key))
        return false;
    if (auto words = root.readValue(key, kKeyWordsValue))
        fKeyWords.setText(words->toLatin1().toStdString());
    for (const auto& attr : fAttributes) {
        const QString sub = attributeKey(key, *attr);
        // A missing sub-key or value leaves that attribute, or that one setting, as it is.
        if (!root.keyExists(sub))
            continue;
        if (auto v = root.readValue(sub, kForeground))
            attr->setForeground(TColor(v->toLongLong()));
        if (auto v = root.readValue(sub, kBackground))
            attr->setBackground(TColor(v->toLongLong()));
        if (auto v = root.readValue(sub, kStyle))
            attr->setStyle(TFontStyles::fromBits(std::uint8_t(v->toInt())));
    }
    return true;
}

bool TSynGeneralSyn::WriteRegistry(KeyValueStore& store, const QString& key)
{
    // An invalid key is rejected before the store is opened.
    if (!KeyValueStore::isValidKey(key))
        return false;
    try {
        // Every value goes into one atomic write at the end.
        KeyValueStore root(store.path(), platform::IniFile::Routine);
        const std::string text = fKeyWords.text();
        root.writeValue(key, kKeyWordsValue, QString::fromLatin1(text.data(), qsizetype(text.size())));
        for (const auto& attr : fAttributes) {
            const QString sub = attributeKey(key, *attr);
            root.writeValue(sub, kForeground, QString::number(attr->Foreground()));
            root.writeValue(sub, kBackground, QString::number(attr->Background()));
            root.writeValue(sub, kStyle, QString::number(attr->Style().bits()));
        }
        // A platform::Error from any write or from the commit makes the whole call return false.
        root.commit();
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}
