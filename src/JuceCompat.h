#pragma once

#include <juce_graphics/juce_graphics.h>

// JUCE 7.0.5 lacks juce::FontOptions and the static GlyphArrangement::getStringWidth of later
// versions. These stand-ins behave like them, so the drawing code reads as it will on JUCE 8.
namespace compat
{
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions (juce::Typeface::Ptr typefaceToUse) : typeface (std::move (typefaceToUse)) {}
    explicit FontOptions (float fontHeight) : height (fontHeight) {}

    [[nodiscard]] FontOptions withHeight (float newHeight) const;
    [[nodiscard]] FontOptions withPointHeight (float newPointHeight) const;
    [[nodiscard]] FontOptions withKerningFactor (float newKerning) const;

    [[nodiscard]] juce::Font toFont() const;

private:
    juce::Typeface::Ptr typeface;
    float height = 15.0f;
    float pointHeight = -1.0f;
    float kerning = 0.0f;
};

float getStringWidth (const juce::Font& font, const juce::String& text);
} // namespace compat
