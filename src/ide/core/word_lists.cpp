/*
 * Defines the language's three upper-case vocabularies and eleven attribute presets.
 * setUpReservedWords applies them to a highlighter in three stages. It first sets the lexer
 * options. It then feeds each list through the word list's add, which places every word in sorted
 * order and drops repeats. Finally it applies the colours and style to each attribute, reaching it
 * through a pointer to a member function.
 */
#include "ide/core/word_lists.h"

// These lists need not be sorted, because add places each word in order when setUpReservedWords
// loads it.
const std::array<const char*, 45> ReservedWordList = {
    "AND", "BEGIN", "BREAK", "BYTE", "CASE", "CLONE", "CONST", "CONTINUE", "DEBUG", "DEFAULT",
    "DUP", "ELSE", "ELSEIF", "END", "FLOAT", "FOR", "FRAME", "FROM", "FUNCTION", "GLOBAL", "ID",
    "IF", "IMPORT", "INCLUDE", "INT", "LOCAL", "LOOP", "OFFSET", "OR", "POINTER", "PRIVATE",
    "PROCESS", "PROGRAM", "REPEAT", "RETURN", "SIZEOF", "STEP", "STRING", "STRUCT", "SWITCH", "TO",
    "TYPE", "UNTIL", "WHILE", "WORD",
};

const std::array<const char*, 80> PredefinedConstantList = {
    "ALL_SOUND", "ALL_TEXT", "BACKGROUND", "C_0", "C_1", "C_2", "C_3", "C_4", "C_5", "C_6", "C_7",
    "C_8", "C_9", "C_M7", "C_SCROLL", "C_SCREEN", "COMPLETE_DUMP", "COMPLETE_RESTORE", "FALSE",
    "G_ANIMATION_SPEED", "G_ANIMATION_STEP", "G_ANIMATION_STEPS", "G_CENTER_X", "G_CENTER_Y",
    "G_DEPTH", "G_FRAMES", "G_HEIGHT", "G_PITCH", "G_WIDE", "G_X_CENTER", "G_Y_CENTER",
    "M1024X768", "M1280X1024", "M320X200", "M320X240", "M320X400", "M360X240", "M376X282",
    "M400X300", "M512X384", "M640X400", "M640X480", "M800X600", "MAX_INT", "MIN_INT", "MOD_NAME",
    "MOD_NUMPOS", "MOD_PAT", "MOD_POS", "MOD_TIME", "MOD_TYPE", "MOD_VOLUME", "MODE_16BITS",
    "MODE_HQ", "MODE_INTERPOLATION", "MODE_REVERSE", "MODE_STEREO", "MODE_SURROUND", "NO_RESTORE",
    "O_RDWR", "O_READ", "O_READWRITE", "O_WRITE", "O_ZREAD", "O_ZWRITE", "PARTIAL_DUMP",
    "PARTIAL_RESTORE", "PF_NODIAG", "PF_REVERSE", "PI", "S_FREEZE", "S_FREEZE_TREE", "S_KILL",
    "S_KILL_TREE", "S_SLEEP", "S_SLEEP_TREE", "S_WAKEUP", "S_WAKEUP_TREE", "TRUE", "SCREEN",
};

const std::array<const char*, 96> PredefinedDataList = {
    "ANGLE", "ARGC", "ARGV", "ASCII", "BIGBRO", "BOX_X0", "BOX_X1", "BOX_Y0", "BOX_Y1", "BUTTON1",
    "BUTTON2", "BUTTON3", "BUTTON4", "CAMERA", "CARD", "CD_AUDIO", "CFLAGS", "CNUMBER", "COLOR",
    "CTYPE", "DISTANCE", "DISTANCE_1", "DISTANCE_2", "DMA", "DMA2", "DOWN", "DUMP_TYPE", "FADING",
    "FADING_COLOR", "FATHER", "FILE", "FLAGS", "FLAGS1", "FLAGS2", "FOCUS", "FRAME_PERCENT",
    "GRAPH", "GRAPH_MODE", "HEIGHT", "HORIZON", "ID_SCAN", "IRQ", "IS_EXECUTED", "IS_PAINTED",
    "JOY", "JOY_FILTER", "JOY_STATUS", "LEFT", "M7", "MASTER", "MAX_PROCESS_TIME", "MIDDLE",
    "MOUSE", "PANSEP", "PARAM_OFFSET", "PORT", "PRIORITY", "PROCESS_ID", "PROCESS_TYPE",
    "PROGRAM_INDEX", "RATIO", "REGION", "REGION1", "REGION2", "RESERVED", "RESOLUTION",
    "RESTORE_TYPE", "REVERB", "RIGHT", "SCAN_CODE", "SCROLL", "SETUP", "SHIFT_STATUS", "SIZE",
    "SMALLBRO", "SON", "SOUND_FREQ", "SOUND_FX", "SOUND_MODE", "SPEED", "SPEED_GAUGE", "STATUS",
    "TEXT_FLAGS", "TEXT_Z", "TIMER", "TYPE_SCAN", "UP", "VOLUME", "X", "X0", "X1", "XGRAPH", "Y",
    "Y0", "Y1", "Z",
};

// Each row gives the accessor first, then the foreground, the background and the style, in the
// struct's field order. For example, PreDefFuncsAttri is drawn black on fuchsia, and KeyAttri is
// black and bold.
const std::array<AttributeDefaults, 11> ReservadasAttributeDefaults = {{
    {&TSynGeneralSyn::CommentAttri, clGreen, clNone, {}},
    {&TSynGeneralSyn::IdentifierAttri, clNone, clNone, {}},
    {&TSynGeneralSyn::KeyAttri, clBlack, clNone, {fsBold}},
    {&TSynGeneralSyn::ConstPreDefAttri, clBlack, clNone, {}},
    {&TSynGeneralSyn::DatPreDefAttri, clOlive, clNone, {}},
    {&TSynGeneralSyn::PreDefFuncsAttri, clBlack, clFuchsia, {}},
    {&TSynGeneralSyn::NumberAttri, clBlack, clNone, {}},
    {&TSynGeneralSyn::PreprocessorAttri, clNone, clNone, {}},
    {&TSynGeneralSyn::SpaceAttri, clNone, clNone, {}},
    {&TSynGeneralSyn::StringAttri, clGray, clNone, {}},
    {&TSynGeneralSyn::SymbolAttri, clGreen, clNone, {}},
}};

void setUpReservedWords(TSynGeneralSyn& syn)
{
    syn.SetComments({csCStyle});
    syn.SetDetectPreprocessor(false);
    syn.SetStringDelim(sdDoubleQuote);
    std::string chars;
    // The identifier set holds every byte value from 33 to 255, 223 in all, leaving out the space
    // and the control bytes below it.
    for (int c = 33; c < 256; ++c)
        chars += char(c);
    syn.SetIdentifierChars(chars);
    // The lists are not cleared first, so any words already in them stay; add's false result for a
    // repeat is ignored.
    for (const char* w : ReservedWordList)
        syn.KeyWords().add(w);
    for (const char* w : PredefinedConstantList)
        syn.ConstPreDefWords().add(w);
    for (const char* w : PredefinedDataList)
        syn.DatPreDefWords().add(w);
    // The predefined-function list is only emptied, so its attribute in the table styles none of
    // these words.
    syn.PreDefFuncs().clear();
    for (const AttributeDefaults& d : ReservadasAttributeDefaults) {
        // The call through the member pointer returns a reference, so the settings below change
        // the highlighter's own attribute object.
        TSynHighlighterAttributes& a = (syn.*d.attribute)();
        a.setBackground(d.background);
        a.setForeground(d.foreground);
        a.setStyle(d.style);
    }
}
