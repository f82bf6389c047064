#pragma once
// The language's vocabulary and the settings of every editor window's highlighter.
#include "ide/core/syn_general.h"

#include <array>

// The word lists in their stored order, all upper case.
extern const std::array<const char*, 45> ReservedWordList;
extern const std::array<const char*, 80> PredefinedConstantList;
extern const std::array<const char*, 96> PredefinedDataList;

// Colours and style of one attribute in a new editor window.
struct AttributeDefaults {
    TSynHighlighterAttributes& (TSynGeneralSyn::*attribute)();
    TColor foreground;
    TColor background;
    TFontStyles style;
};
extern const std::array<AttributeDefaults, 11> ReservadasAttributeDefaults;

// Applies the stored settings to a freshly built highlighter (an editor window's `Reservadas`):
// "/*" and "//" comments, double-quoted strings, no preprocessor lines, words of codes 33 to 255,
// the three word lists filled through the lists themselves, no predefined functions, and the
// attributes' colours and styles.
void setUpReservedWords(TSynGeneralSyn& syn);
