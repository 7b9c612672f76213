/*
 * Each with-method returns a changed copy, and the font itself is built only at the end of the
 * chain. The two heights exclude each other: setting one puts -1 in the other, so the last call
 * wins.
 */
#include "JuceCompat.h"

namespace compat
{
FontOptions FontOptions::withHeight (float newHeight) const
{
    auto copy = *this;
    copy.height = newHeight;
    copy.pointHeight = -1.0f;
    return copy;
}

FontOptions FontOptions::withPointHeight (float newPointHeight) const
{
    auto copy = *this;
    copy.pointHeight = newPointHeight;
    copy.height = -1.0f;
    return copy;
}

FontOptions FontOptions::withKerningFactor (float newKerning) const
{
    auto copy = *this;
    copy.kerning = newKerning;
    return copy;
}

juce::Font FontOptions::toFont() const
{
    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain);
    // A positive point height takes precedence; otherwise the plain height applies, 15 by default.
    font = pointHeight > 0.0f ? font.withPointHeight (pointHeight) : font.withHeight (height);
    return font.withExtraKerningFactor (kerning);
}

float getStringWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    // From glyph 0, -1 means all the glyphs; true counts whitespace, so trailing spaces widen the
    // result.
    return arrangement.getBoundingBox (0, -1, true).getWidth();
}
} // namespace compat
