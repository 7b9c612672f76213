#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Drawing operations of the tuner face, in its fixed space of 600 by 200 units. Each one draws
// straight into the context it is given and leaves its last colour (and font) set there.
namespace TunerView
{
void fillWithGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowWidth);

void fillWithGradientGlow (juce::Graphics& g,
                           const juce::Path& path,
                           const juce::ColourGradient& gradient,
                           float opacity,
                           float glowWidth);

// Returns the measured width of the drawn text (after any shrinking), 0 for an empty text.
float drawGlowText (juce::Graphics& g,
                    juce::Typeface::Ptr typeface,
                    const juce::String& text,
                    float x,
                    float centreY,
                    float pointHeight,
                    juce::Colour colour,
                    bool rightAligned,
                    float maximumWidth);

void drawLabel (juce::Graphics& g,
                juce::Typeface::Ptr typeface,
                const juce::String& text,
                float x,
                float centreY,
                juce::Colour colour,
                bool rightAligned,
                float scale);

void drawPlaceholder (juce::Graphics& g, float x, float centreY);

// Bit n of the mask lights the key of pitch class n (0 = C); the root key is lit in the accent
// colour unless an override colour is given for every lit key.
void drawKeyboard (juce::Graphics& g,
                   juce::Rectangle<float> area,
                   int pitchClassMask,
                   int rootPitchClass,
                   std::optional<juce::Colour> overrideColour);

juce::Colour octaveColour (int octave);

// Places small labels without measuring a font: 6 units a character, 4 a space, minus 1.
int estimateLabelWidth (const juce::String& text);

juce::Font makeFont (juce::Typeface::Ptr typeface, float pointHeight, float kerningFactor);

const juce::Path& faceScanlines();

juce::Path buildFaceScanlines();
juce::Path buildWindowScanlines();
juce::Path buildWindowDotGrid();
} // namespace TunerView
