/*
 * Each setter stores a new colour or style and calls the change callback only when the value
 * differs, so setting an equal value stays silent. InternalSaveDefaultValues copies the current
 * values as the defaults.
 */
#include "ide/core/syn_attributes.h"

void TSynHighlighterAttributes::setForeground(TColor color)
{
    if (foreground_ != color) {
        foreground_ = color;
        changed();
    }
}

void TSynHighlighterAttributes::setBackground(TColor color)
{
    if (background_ != color) {
        background_ = color;
        changed();
    }
}

void TSynHighlighterAttributes::setStyle(TFontStyles style)
{
    if (style_ != style) {
        style_ = style;
        changed();
    }
}

void TSynHighlighterAttributes::InternalSaveDefaultValues()
{
    defaultForeground_ = foreground_;
    defaultBackground_ = background_;
    defaultStyle_ = style_;
}

void TSynHighlighterAttributes::changed()
{
    if (onChange_)
        onChange_();
}
