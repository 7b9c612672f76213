/*
 * Draws the parts the tuner face is composed of: glowing text and shapes, small labels, a
 * one-octave keyboard, and fine line and dot patterns. A glow is a stack of faint strokes from one
 * shared table with the solid fill on top, and glowing text is first turned into a path so that it
 * takes the same route. The pattern builders return bare geometry in face units without a colour,
 * and the one for the whole face is built once and then shared. Nothing here restores the
 * context's colour or font, so callers set their own before drawing further.
 */
#include "Primitives.h"

#include "JuceCompat.h"
#include "Layout.h"
#include "Palette.h"

#include <array>

namespace TunerView
{
namespace
{
struct GlowPass
{
    float widthFactor; // times the glow width; 0 means the fixed width below
    float fixedWidth;
    float alphaFactor;
};

// Three soft strokes under the fill; the fill itself is the last pass.
constexpr std::array<GlowPass, 3> glowStrokes { { { 4.0f, 0.0f, 0.035f },
                                                  { 2.0f, 0.0f, 0.06f },
                                                  { 0.0f, 0.8f, 0.12f } } };

// For a glow width of 1.2 the three passes give 4.8, 2.4 and the fixed 0.8 units.
float strokeWidth (const GlowPass& pass, float glowWidth)
{
    return pass.widthFactor > 0.0f ? pass.widthFactor * glowWidth : pass.fixedWidth;
}

juce::PathStrokeType glowStroke (float width)
{
    // Curved joints keep the wide strokes from growing spikes at the sharp corners of glyphs.
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::butt };
}

// The two halos go down before the key because they lie under it too. They reach 3 and 1.3 units
// past its edges, over whatever has been painted around it.
void fillLitKey (juce::Graphics& g, juce::Rectangle<float> key, juce::Colour colour)
{
    g.setColour (colour.withAlpha (0.08f));
    g.fillRoundedRectangle (key.expanded (3.0f), 3.0f);
    g.setColour (colour.withAlpha (0.2f));
    g.fillRoundedRectangle (key.expanded (1.3f), 1.8f);
    g.setColour (colour);
    g.fillRoundedRectangle (key, 1.0f);
}

struct BlackKey
{
    int pitchClass;
    // An index into whiteKeyPitchClasses, not a pitch class: pitch class 6 has index 3 below it,
    // which is pitch class 5.
    int whiteKeyBelow;
};

constexpr std::array<int, 7> whiteKeyPitchClasses { 0, 2, 4, 5, 7, 9, 11 };
constexpr std::array<BlackKey, 5> blackKeys { { { 1, 0 }, { 3, 1 }, { 6, 3 }, { 8, 4 }, { 10, 5 } } };
} // namespace

// The strokes run from widest to narrowest and overlap, so the glow grows denser towards the
// outline. Multiplying the alpha, rather than replacing it, lets a half-transparent colour get a
// glow half as strong.
void fillWithGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glowWidth)
{
    for (const auto& pass : glowStrokes)
    {
        g.setColour (colour.withMultipliedAlpha (pass.alphaFactor));
        g.strokePath (path, glowStroke (strokeWidth (pass, glowWidth)));
    }

    g.setColour (colour);
    g.fillPath (path);
}

void fillWithGradientGlow (juce::Graphics& g,
                           const juce::Path& path,
                           const juce::ColourGradient& gradient,
                           float opacity,
                           float glowWidth)
{
    for (const auto& pass : glowStrokes)
    {
        // A fresh copy for each pass, since multiplyOpacity changes the gradient in place and the
        // factors would otherwise compound. At opacity 0.5 the second pass ends up at 0.03.
        auto faded = gradient;
        faded.multiplyOpacity (opacity * pass.alphaFactor);
        g.setGradientFill (faded);
        g.strokePath (path, glowStroke (strokeWidth (pass, glowWidth)));
    }

    auto fill = gradient;
    fill.multiplyOpacity (opacity);
    g.setGradientFill (fill);
    g.fillPath (path);
}

// Positions text by its advance width across and by its ink down. x is the left edge, or the right
// edge when rightAligned is set, and a maximumWidth of 0 or less means no limit. Text 200 units
// wide at height 40 with a limit of 150 is set again at height 30.
float drawGlowText (juce::Graphics& g,
                    juce::Typeface::Ptr typeface,
                    const juce::String& text,
                    float x,
                    float centreY,
                    float pointHeight,
                    juce::Colour colour,
                    bool rightAligned,
                    float maximumWidth)
{
    if (text.isEmpty())
        return 0.0f;

    auto font = makeFont (typeface, pointHeight, 0.0f);
    auto width = compat::getStringWidth (font, text);

    // One proportional step only; the shrunk width is not tested again.
    if (maximumWidth > 0.0f && width > maximumWidth)
    {
        font = makeFont (typeface, pointHeight * maximumWidth / width, 0.0f);
        width = compat::getStringWidth (font, text);
    }

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);

    // The glyphs were laid out on a baseline at y = 0, so their ink lies mostly at negative y. Ink
    // from -20 to 0 has its middle at -10, and a centreY of 100 therefore moves the path down by
    // 110.
    const auto ink = path.getBounds();
    path.applyTransform (juce::AffineTransform::translation (rightAligned ? x - width : x,
                                                             centreY - (ink.getY() + ink.getHeight() * 0.5f)));
    fillWithGlow (g, path, colour, 1.2f);
    return width;
}

void drawLabel (juce::Graphics& g,
                juce::Typeface::Ptr typeface,
                const juce::String& text,
                float x,
                float centreY,
                juce::Colour colour,
                bool rightAligned,
                float scale)
{
    // A missing typeface falls back to the default font.
    const auto font = compat::FontOptions (typeface).withHeight (12.0f * scale).toFont();
    const auto width = compat::getStringWidth (font, text);

    g.setFont (font);
    g.setColour (colour);

    const auto left = rightAligned ? x - width : x;
    // The extra unit of width keeps the last glyph from being dropped if the measured width comes
    // out slightly short.
    g.drawText (text,
                juce::Rectangle<float> (left, centreY - 7.0f * scale, width + 1.0f, 14.0f * scale),
                juce::Justification::centredLeft,
                false);
}

void drawPlaceholder (juce::Graphics& g, float x, float centreY)
{
    g.setColour (dimSlate);
    g.fillRoundedRectangle (x, centreY - 2.0f, 16.0f, 4.0f, 2.0f);
    g.fillRoundedRectangle (x + 22.0f, centreY - 2.0f, 16.0f, 4.0f, 2.0f);
}

// Stands the octave upright with C at the bottom. White keys come first because the black ones
// overlap their joints. Mask bits above 11 are ignored, and a root outside 0 to 11 matches no key,
// leaving the lit ones pale.
void drawKeyboard (juce::Graphics& g,
                   juce::Rectangle<float> area,
                   int pitchClassMask,
                   int rootPitchClass,
                   std::optional<juce::Colour> overrideColour)
{
    const auto keyHeight = area.getHeight() / 7.0f;
    const auto bottom = area.getY() + area.getHeight();

    const auto isLit = [pitchClassMask] (int pitchClass) { return (pitchClassMask & (1 << pitchClass)) != 0; };
    const auto litColour = [&] (int pitchClass)
    {
        if (overrideColour.has_value())
            return *overrideColour;

        return pitchClass == rootPitchClass ? accentBlue : paleInk;
    };

    for (size_t i = 0; i < whiteKeyPitchClasses.size(); ++i)
    {
        const auto pitchClass = whiteKeyPitchClasses[i];
        // The half-unit inset leaves a gap of one unit between neighbours: in an area from y = 0
        // to 70, C runs from 60.5 to 69.5.
        const juce::Rectangle<float> key (area.getX(),
                                          bottom - (float) (i + 1) * keyHeight + 0.5f,
                                          area.getWidth(),
                                          keyHeight - 1.0f);

        if (isLit (pitchClass))
        {
            fillLitKey (g, key, litColour (pitchClass));
        }
        else
        {
            g.setColour (paleInk.withAlpha (0.055f));
            g.fillRoundedRectangle (key, 1.0f);
            g.setColour (paleInk.withAlpha (0.2f));
            // Half the line thickness inwards, so the outline stays within the key.
            g.drawRoundedRectangle (key.reduced (0.25f), 1.0f, 0.5f);
        }
    }

    for (const auto& black : blackKeys)
    {
        // Centred on the joint above its lower white key: with white keys 10 units high and the
        // bottom at 70, pitch class 1 spans 57 to 63 around the joint at 60.
        const juce::Rectangle<float> key (area.getX(),
                                          bottom - (float) (black.whiteKeyBelow + 1) * keyHeight - 0.3f * keyHeight,
                                          0.58f * area.getWidth(),
                                          0.6f * keyHeight);

        // Hides the white keys and their halos underneath. For an unlit black key this shade is
        // also its body, as just an outline follows.
        g.setColour (deepShade);
        g.fillRoundedRectangle (key.expanded (0.8f), 1.0f);

        if (isLit (black.pitchClass))
        {
            fillLitKey (g, key, litColour (black.pitchClass));
        }
        else
        {
            g.setColour (paleInk.withAlpha (0.26f));
            g.drawRoundedRectangle (key.reduced (0.25f), 0.8f, 0.5f);
        }
    }
}

juce::Colour octaveColour (int octave)
{
    static const std::array<juce::Colour, 11> ramp { juce::Colour (0xffa83e52), juce::Colour (0xffc4485b),
                                                     juce::Colour (0xffe05263), juce::Colour (0xfffaa381),
                                                     juce::Colour (0xfffff689), juce::Colour (0xffd6ffb7),
                                                     juce::Colour (0xff7ae7c7), juce::Colour (0xffa6efda),
                                                     juce::Colour (0xffc9f6e9), juce::Colour (0xffe4fbf4),
                                                     juce::Colour (0xfff4fffb) };

    // Octave -1 takes the first colour and octave 9 the last; octaves beyond them share the end
    // colours.
    const auto index = juce::jlimit (0, (int) ramp.size() - 1, octave + 1);
    return ramp[(size_t) index];
}

int estimateLabelWidth (const juce::String& text)
{
    // Starts at -1 to take off the gap after the last character: "A 4" gives 6 + 4 + 6 - 1 = 15.
    // An empty text would stay at -1, hence the clamp below.
    auto width = -1;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        width += p.getAndAdvance() == ' ' ? 4 : 6;

    return juce::jmax (0, width);
}

// A null typeface gives the default font; the point height is applied in both cases.
juce::Font makeFont (juce::Typeface::Ptr typeface, float pointHeight, float kerningFactor)
{
    const auto options = typeface != nullptr ? compat::FontOptions (typeface) : compat::FontOptions (pointHeight);
    return options.withPointHeight (pointHeight).withKerningFactor (kerningFactor).toFont();
}

const juce::Path& faceScanlines()
{
    // Built on the first call; the reference stays valid for later paints.
    static const juce::Path path = buildFaceScanlines();
    return path;
}

// Lines start at 0.5 and the last of the 133 is at 198.5, since the next would fall on 200.
juce::Path buildFaceScanlines()
{
    juce::Path path;
    auto y = 0.5f;

    do
    {
        path.addRectangle (0.0f, y, faceWidth, 0.35f);
        y += 1.5f;
    } while (y < faceHeight);

    return path;
}

// 71 lines, from y = 60.5 to 165.5, spanning x = 25 to 591.
juce::Path buildWindowScanlines()
{
    juce::Path path;
    auto y = 60.5f;

    do
    {
        path.addRectangle (25.0f, y, 566.0f, 0.3f);
        y += 1.5f;
    } while (y < 167.0f);

    return path;
}

// 36 rows of 189 dots gathered in one path, so that a single fill paints the grid.
juce::Path buildWindowDotGrid()
{
    juce::Path path;
    auto y = 61.0f;

    do
    {
        auto x = 26.0f;

        do
        {
            path.addRectangle (x, y, 0.55f, 0.55f);
            x += 3.0f;
        } while (x < 591.0f);

        y += 3.0f;
    } while (y < 167.0f);

    return path;
}
} // namespace TunerView
