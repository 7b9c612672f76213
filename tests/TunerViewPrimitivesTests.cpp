/*
 * Tests the drawing helpers that the tuner face is built from: glowing text and shapes, plain
 * labels, placeholders, octave colours, font creation, static line patterns and the keyboard. Most
 * tests draw on a small canvas that starts out transparent, so the alpha of a pixel tells directly
 * how much paint it received. Others compare two whole pictures that must come out identical, or
 * check returned numbers without drawing. Positions are in drawing units, and the scale passed to
 * the canvas sets how many pixels make up one unit.
 */
#include "TunerViewTestImage.h"

#include "JuceCompat.h"
#include "TunerView/Palette.h"
#include "TunerView/Primitives.h"

#include <gtest/gtest.h>

using TunerViewTest::channelDistance;
using TunerViewTest::drawOnCanvas;

namespace
{
// Fixes the typeface, the colour and the centre line at y 50, so the tests vary only what they are
// about. Returns the width that drawGlowText reports.
float drawText (juce::Graphics& g, const juce::String& text, float x, bool rightAligned, float maximumWidth, float pointHeight = 28.0f)
{
    return TunerView::drawGlowText (g, TunerViewTest::resources().medium, text, x, 50.0f, pointHeight, TunerView::paleInk, rightAligned, maximumWidth);
}

// The width of the text at this height with no maximum applied, used to work out the expected
// shrinking.
float naturalWidth (const juce::String& text, float pointHeight)
{
    return compat::getStringWidth (TunerView::makeFont (TunerViewTest::resources().medium, pointHeight, 0.0f), text);
}

// Walks only the size of the first image, so both must have the same size.
bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (TunerViewGlowText, EmptyTextDrawsNothingAndMeasuresZero)
{
    // Starting from -1 shows that the function really returned 0.
    auto width = -1.0f;
    const auto canvas = drawOnCanvas (300, 100, 1.0f, [&] (juce::Graphics& g) { width = drawText (g, {}, 20.0f, false, 0.0f); });

    EXPECT_EQ (width, 0.0f);
    EXPECT_TRUE (canvas.inkBounds().isEmpty());
}

TEST (TunerViewGlowText, ShrinksOnceInProportionWhenWiderThanTheMaximum)
{
    // Text wider than the maximum is drawn at a point height reduced by maximum / natural width.
    // At half the natural width, 28 becomes 14.
    const juce::String text ("C#m7b5");
    const auto full = naturalWidth (text, 28.0f);
    // The text must have a real width, or halving it would say little about shrinking.
    ASSERT_GT (full, 40.0f);

    struct Case
    {
        float maximumWidth;
        float expectedPointHeight;
    };
    const Case cases[] {
        { 0.0f, 28.0f },          // no maximum
        { -5.0f, 28.0f },         // a negative maximum is no maximum
        { full, 28.0f },          // exactly as wide as allowed
        { full + 10.0f, 28.0f },
        { full / 2.0f, 14.0f },   // twice too wide: half the point height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.maximumWidth);
        auto width = 0.0f;
        const auto canvas = drawOnCanvas (300, 100, 1.0f, [&] (juce::Graphics& g) { width = drawText (g, text, 20.0f, false, c.maximumWidth); });

        // The returned width is measured in the font actually used, and font widths scale with height.
        EXPECT_NEAR (width, full * c.expectedPointHeight / 28.0f, 0.05f);
        EXPECT_NEAR (width, naturalWidth (text, c.expectedPointHeight), 0.01f);

        // The glyphs shrink with it: the ink (and its glow) is about half as tall at half the height.
        const auto reference = drawOnCanvas (300, 100, 1.0f, [&] (juce::Graphics& g) { drawText (g, text, 20.0f, false, 0.0f, c.expectedPointHeight); });
        // Identical pixels mean that shrinking equals asking for the smaller height from the
        // start, with the text neither squeezed sideways nor moved off its centre line.
        EXPECT_TRUE (imagesEqual (canvas.image, reference.image));
    }
}

TEST (TunerViewGlowText, InkIsCentredOnTheGivenLineAndRightAlignmentEndsTheMeasuredWidthAtX)
{
    auto width = 0.0f;
    const auto right = drawOnCanvas (300, 100, 2.0f, [&] (juce::Graphics& g) { width = drawText (g, "F#", 192.0f, true, 0.0f); });
    // Uses the width measured by the drawing before it, so the order of the two matters. Starting
    // at 192 - width must give the same picture as ending at 192.
    const auto left = drawOnCanvas (300, 100, 2.0f, [&] (juce::Graphics& g) { drawText (g, "F#", 192.0f - width, false, 0.0f); });

    EXPECT_GT (width, 20.0f);
    EXPECT_TRUE (imagesEqual (right.image, left.image));

    // The glow spreads the same on both sides, so the inked box keeps the text's centre line.
    EXPECT_NEAR (right.inkBounds().getCentreY(), 50.0f, 0.5f);
    // The measured width ends at 192, but the glow may spill past it, hence the 3 units of slack
    // on both sides.
    EXPECT_LT (right.inkBounds().getRight(), 192.0f + 3.0f);
    EXPECT_GT (right.inkBounds().getX(), 192.0f - width - 3.0f);
}

TEST (TunerViewGlow, FourPassesFadeOutFromTheShapeEdge)
{
    // A square with its left edge at x 10; glow width 1: strokes of 4, 2 and 0.8 units centred on the edge.
    juce::Path square;
    square.addRectangle (10.0f, 10.0f, 20.0f, 20.0f);

    struct Case
    {
        juce::Colour colour;
        float opacity;
    };
    for (const auto& c : { Case { TunerView::accentBlue, 1.0f }, Case { TunerView::accentBlue.withAlpha (0.5f), 0.5f } })
    {
        const auto canvas = drawOnCanvas (40, 40, 1.0f, [&] (juce::Graphics& g) { TunerView::fillWithGlow (g, square, c.colour, 1.0f); });

        const auto alphaAt = [&canvas] (float x) { return (float) canvas.at (x, 20.5f).getAlpha() / 255.0f; };
        // The strokes reach at most 2 units inwards, to x 12, so the middle of the square shows
        // the fill alone.
        EXPECT_NEAR (alphaAt (20.5f), c.opacity, 0.01f);
        // Pixel 7 to 8 lies just beyond the widest stroke, which starts at x 8. The next pixel
        // gets that stroke alone.
        EXPECT_NEAR (alphaAt (7.5f), 0.0f, 0.005f);
        EXPECT_NEAR (alphaAt (8.5f), 0.035f * c.opacity, 0.006f);
        // Pixel 9..10: the first two strokes whole, the 0.8 stroke over its last 0.4.
        EXPECT_NEAR (alphaAt (9.5f), 1.0f - (1.0f - 0.035f * c.opacity) * (1.0f - 0.06f * c.opacity) * (1.0f - 0.4f * 0.12f * c.opacity), 0.012f);
        // Translucent pixels are stored with the colour multiplied by alpha, which rounds the
        // channels, so an exact comparison would fail for the half-transparent case.
        EXPECT_TRUE (TunerViewTest::samePremultiplied (canvas.at (20.5f, 20.5f), c.colour));
    }
}

TEST (TunerViewGlow, GradientGlowFadesTheGradientByOpacityAndPass)
{
    juce::Path square;
    square.addRectangle (10.0f, 10.0f, 20.0f, 20.0f);
    const juce::ColourGradient gradient (TunerView::mint, 10.0f, 0.0f, TunerView::peach, 30.0f, 0.0f, false);

    const auto canvas = drawOnCanvas (40, 40, 1.0f, [&] (juce::Graphics& g) { TunerView::fillWithGradientGlow (g, square, gradient, 0.5f, 1.0f); });

    EXPECT_NEAR (canvas.at (20.5f, 20.5f).getFloatAlpha(), 0.5f, 0.01f);
    // The gradient runs from x 10 to 30, so x 20.5 is at (20.5 - 10) / 20 = 0.525. The alpha is
    // set to 1 first so that only the colour is compared, with some room for rounding at half
    // opacity.
    EXPECT_LE (channelDistance (canvas.at (20.5f, 20.5f).withAlpha (1.0f), gradient.getColourAtPosition (0.525)), 5);
    // The outermost pass and the opacity multiply: 0.035 * 0.5 = 0.0175.
    EXPECT_NEAR (canvas.at (8.5f, 20.5f).getFloatAlpha(), 0.035f * 0.5f, 0.006f);
    EXPECT_EQ (canvas.at (7.5f, 20.5f).getAlpha(), 0);
}

// Both helpers change the context's colour and do not restore it. Whatever is drawn next without a
// colour of its own takes the last one, as the two plain rectangles show.
TEST (TunerViewGlow, LeavesItsLastColourSetInTheContext)
{
    juce::Path dot;
    dot.addEllipse (5.0f, 5.0f, 4.0f, 4.0f);

    const auto canvas = drawOnCanvas (40, 20, 1.0f, [&] (juce::Graphics& g)
    {
        TunerView::fillWithGlow (g, dot, TunerView::peach, 1.0f);
        g.fillRect (20, 5, 10, 10);
        // The text is centred at y 30 on a canvas only 20 high, so it leaves no ink and just its
        // effect on the colour remains.
        TunerView::drawLabel (g, TunerViewTest::resources().regular, "X", 0.0f, 30.0f, TunerView::mint, false, 1.0f);
        g.fillRect (30, 5, 10, 10);
    });

    EXPECT_EQ (canvas.at (25.5f, 10.5f), TunerView::peach);
    EXPECT_EQ (canvas.at (35.5f, 10.5f), TunerView::mint);
}

// A label's 12 is the full font height, unlike the point height that glowing text takes; mixing
// the two up would change the size of the letters.
TEST (TunerViewLabel, UsesAFullFontHeightOfTwelveAndAlignsRightByTheMeasuredWidth)
{
    const auto& regular = TunerViewTest::resources().regular;
    juce::Font fontSet;
    const auto right = drawOnCanvas (200, 40, 2.0f, [&] (juce::Graphics& g)
    {
        TunerView::drawLabel (g, regular, "A3 440 Hz", 192.0f, 20.0f, TunerView::dimSlate, true, 1.0f);
        // The font has to be read inside the callback, while the context that holds it is still in
        // use.
        fontSet = g.getCurrentFont();
    });

    EXPECT_FLOAT_EQ (fontSet.getHeight(), 12.0f);
    EXPECT_EQ (fontSet.getTypefacePtr(), regular);

    const auto width = compat::getStringWidth (fontSet, "A3 440 Hz");
    const auto left = drawOnCanvas (200, 40, 2.0f, [&] (juce::Graphics& g)
    {
        TunerView::drawLabel (g, regular, "A3 440 Hz", 192.0f - width, 20.0f, TunerView::dimSlate, false, 1.0f);
    });
    EXPECT_TRUE (imagesEqual (right.image, left.image));

    const auto ink = right.inkBounds();
    // Labels have no glow, so unlike glowing text the ink may hardly pass x 192. The lower bound
    // shows that it does end near there.
    EXPECT_LE (ink.getRight(), 192.5f);
    EXPECT_GT (ink.getRight(), 189.0f);
    EXPECT_NEAR (ink.getCentreY(), 20.0f, 1.5f);
}

TEST (TunerViewPlaceholder, TwoRoundedBarsInDimSlate)
{
    const auto canvas = drawOnCanvas (100, 40, 1.0f, [] (juce::Graphics& g) { TunerView::drawPlaceholder (g, 20.0f, 20.0f); });

    EXPECT_EQ (canvas.at (28.5f, 19.5f), TunerView::dimSlate);
    EXPECT_EQ (canvas.at (50.5f, 20.5f), TunerView::dimSlate);
    EXPECT_EQ (canvas.at (39.5f, 19.5f).getAlpha(), 0);   // the gap between the bars
    EXPECT_EQ (canvas.at (28.5f, 16.5f).getAlpha(), 0);   // bars are 4 high around the centre
    // The arguments are the left end and the centre line: from (20, 20) the bars and their gap
    // span x 20 to 58 and y 18 to 22.
    EXPECT_EQ (canvas.inkBounds(), juce::Rectangle<float> (20.0f, 18.0f, 38.0f, 4.0f));
}

// Octaves below -1 take the colour of -1, and those above 9 the colour of 9, so any number gives a
// usable colour.
TEST (TunerViewOctaveColour, RampIsClampedAtBothEnds)
{
    struct Case
    {
        int octave;
        juce::uint32 argb;
    };
    constexpr Case cases[] { { -7, 0xffa83e52 }, { -1, 0xffa83e52 }, { 0, 0xffc4485b }, { 2, 0xfffaa381 },
                             { 4, 0xffd6ffb7 }, { 5, 0xff7ae7c7 }, { 8, 0xffe4fbf4 }, { 9, 0xfff4fffb }, { 12, 0xfff4fffb } };

    for (const auto& c : cases)
        EXPECT_EQ (TunerView::octaveColour (c.octave), juce::Colour (c.argb)) << "octave " << c.octave;
}

TEST (TunerViewLabelWidth, EstimatesFromCodePointsWithoutAFont)
{
    struct Case
    {
        const char* utf8;
        int width;
    };
    // The widths fit 6 units per character and 4 per space, less 1 at the end, with 0 for an empty
    // text. "A3 440 Hz" has 7 characters and 2 spaces: 42 + 8 - 1 = 49. The sharp sign takes three
    // bytes, so counting bytes would give 23 instead of 11 for the last row.
    constexpr Case cases[] { { "", 0 }, { " ", 3 }, { "NOTE", 23 }, { "A3 440 Hz", 49 }, { "LISTENING", 53 },
                             { "KEY", 17 }, { "CHORD", 29 }, { "C\xe2\x99\xaf", 11 } }; // a sharp sign is one code point

    for (const auto& c : cases)
        EXPECT_EQ (TunerView::estimateLabelWidth (juce::String::fromUTF8 (c.utf8)), c.width) << c.utf8;
}

// The height is given in points, so the check reads getHeightInPoints and not getHeight. A null
// typeface is allowed and gives the default sans serif font, still with the requested height and
// kerning.
TEST (TunerViewMakeFont, UsesTheTypefaceOrTheDefaultAtThePointHeight)
{
    const auto& medium = TunerViewTest::resources().medium;
    const auto withTypeface = TunerView::makeFont (medium, 54.0f, 0.0f);
    EXPECT_EQ (withTypeface.getTypefacePtr(), medium);
    EXPECT_NEAR (withTypeface.getHeightInPoints(), 54.0f, 0.01f);
    EXPECT_FLOAT_EQ (withTypeface.getExtraKerningFactor(), 0.0f);

    const auto fallback = TunerView::makeFont (nullptr, 28.0f, 0.1f);
    EXPECT_EQ (fallback.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (fallback.getTypefaceStyle(), "Regular");
    EXPECT_NEAR (fallback.getHeightInPoints(), 28.0f, 0.01f);
    EXPECT_FLOAT_EQ (fallback.getExtraKerningFactor(), 0.1f);
}

// The rectangles are stored row by row, from left to right within a row. The last ones stay inside
// their areas: face lines end at 0.5 + 132 * 1.5 = 198.5, and the last dot column is at 26 + 188 *
// 3 = 590.
TEST (TunerViewStaticPaths, HoldTheirRectanglesInOrder)
{
    struct Grid
    {
        const char* name;
        juce::Path path;
        float x0, y0, width, height;
        int columns, rows;
        float xStep, yStep;
    };
    const Grid grids[] {
        { "face scan lines", TunerView::buildFaceScanlines(), 0.0f, 0.5f, 600.0f, 0.35f, 1, 133, 0.0f, 1.5f },
        { "window scan lines", TunerView::buildWindowScanlines(), 25.0f, 60.5f, 566.0f, 0.3f, 1, 71, 0.0f, 1.5f },
        { "window dot grid", TunerView::buildWindowDotGrid(), 26.0f, 61.0f, 0.55f, 0.55f, 189, 36, 3.0f, 3.0f },
    };

    for (const auto& grid : grids)
    {
        SCOPED_TRACE (grid.name);
        const auto rectangles = TunerViewTest::rectanglesOf (grid.path);
        // ASSERT, because the loops below index by row and column and would run past the end of a
        // shorter list.
        ASSERT_EQ ((int) rectangles.size(), grid.columns * grid.rows);

        for (int row = 0; row < grid.rows; ++row)
            for (int column = 0; column < grid.columns; ++column)
            {
                const auto& r = rectangles[(size_t) (row * grid.columns + column)];
                ASSERT_NEAR (r.getX(), grid.x0 + (float) column * grid.xStep, 1.0e-3f);
                ASSERT_NEAR (r.getY(), grid.y0 + (float) row * grid.yStep, 1.0e-3f);
                ASSERT_NEAR (r.getWidth(), grid.width, 1.0e-3f);
                ASSERT_NEAR (r.getHeight(), grid.height, 1.0e-3f);
            }
    }

    // Repeated calls return the same object, so the pattern is not rebuilt for each use. The next
    // line checks that this shared path matches a freshly built one.
    EXPECT_EQ (&TunerView::faceScanlines(), &TunerView::faceScanlines());
    EXPECT_EQ (TunerView::faceScanlines(), TunerView::buildFaceScanlines());
}

namespace
{
// Keys of the keyboard on (320, 72, 22, 84): key height 12, white keys numbered from the bottom.
constexpr int whiteKeys[] { 0, 2, 4, 5, 7, 9, 11 };
constexpr int blackKeys[][2] { { 1, 0 }, { 3, 1 }, { 6, 3 }, { 8, 4 }, { 10, 5 } }; // pitch class, white key below

// Returns the pixel in the middle of a key. White keys are read at x 338, right of the black ones,
// and black keys at x 326, where they lie over the white. C is read at y 156 - 6 = 150.
juce::Colour keyCentre (const TunerViewTest::Canvas& canvas, int pitchClass)
{
    for (int i = 0; i < 7; ++i)
        if (whiteKeys[i] == pitchClass)
            return canvas.at (338.0f, 156.0f - 12.0f * (float) i - 6.0f);

    // A black key is centred on the boundary above its lower white neighbour: C# is read at 156 -
    // 12 = 144.
    for (const auto& black : blackKeys)
        if (black[0] == pitchClass)
            return canvas.at (326.0f, 156.0f - 12.0f * (float) (black[1] + 1));

    // Not reached for 0 to 11, because the two tables together hold all twelve pitch classes.
    return {};
}
} // namespace

TEST (TunerViewKeyboard, LightsTheMaskedKeysWithTheRootInAccentOrAllInTheOverride)
{
    struct Case
    {
        const char* name;
        int mask;
        int root;
        std::optional<juce::Colour> overrideColour;
        // 0 can serve as the mark for unlit because the lit colours are opaque and so never 0.
        std::array<juce::uint32, 12> expected; // 0: unlit
    };
    constexpr juce::uint32 blue = 0xff42b9ff, pale = 0xffd4ecf0, override = 0xfffff689;
    // The root only recolours a key that the mask already lights; it never lights one itself. Bits
    // from 12 upwards are ignored and not folded back into the octave, so bit 12 does not light C.
    // An override replaces the root's accent too.
    const Case cases[] {
        { "nothing", 0, -1, std::nullopt, {} },
        { "root only", 1 << 9, 9, std::nullopt, { 0, 0, 0, 0, 0, 0, 0, 0, 0, blue, 0, 0 } },
        { "C major with root", 0b10010001, 0, std::nullopt, { blue, 0, 0, 0, pale, 0, 0, pale, 0, 0, 0, 0 } },
        { "black keys", (1 << 1) | (1 << 6) | (1 << 10), 6, std::nullopt, { 0, pale, 0, 0, 0, 0, blue, 0, 0, 0, pale, 0 } },
        { "override", 0b10010001, 0, juce::Colour (override), { override, 0, 0, 0, override, 0, 0, override, 0, 0, 0, 0 } },
        { "root not sounding", 1 << 4, 2, std::nullopt, { 0, 0, 0, 0, pale, 0, 0, 0, 0, 0, 0, 0 } },
        { "root out of range", (1 << 0) | (1 << 12), 12, std::nullopt, { pale, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "bits above B ignored", ~0xfff, 0, std::nullopt, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto canvas = drawOnCanvas (400, 200, 1.0f, [&] (juce::Graphics& g)
        {
            TunerView::drawKeyboard (g, { 320.0f, 72.0f, 22.0f, 84.0f }, c.mask, c.root, c.overrideColour);
        });

        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        {
            SCOPED_TRACE (pitchClass);
            const auto pixel = keyCentre (canvas, pitchClass);
            const auto isBlack = pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;

            // The unlit look depends on the kind of key: black keys are solid deep shade and white
            // keys a faint film of pale ink.
            const auto expected = c.expected[(size_t) pitchClass] != 0 ? juce::Colour (c.expected[(size_t) pitchClass])
                                : isBlack                             ? TunerView::deepShade
                                                                      : TunerView::paleInk.withAlpha (0.055f);
            // At an alpha of 0.055 the stored colour channels lose most of their precision, so the
            // comparison has to allow for premultiplied storage.
            EXPECT_TRUE (TunerViewTest::samePremultiplied (pixel, expected)) << pixel.toDisplayString (true);
        }
    }
}

// The sizes follow from the area of 22 by 84. Seven white keys share the height, which gives 12
// each, with 1 unit left free between them. A black key is 0.58 of the width, or 12.76, and 0.6 of
// a key height, or 7.2.
TEST (TunerViewKeyboard, KeyGeometryFollowsTheArea)
{
    // Only C lit (white key 0), only C# lit (black key on the boundary above it), drawn at 4x.
    const auto white = drawOnCanvas (400, 200, 4.0f, [] (juce::Graphics& g) { TunerView::drawKeyboard (g, { 320.0f, 72.0f, 22.0f, 84.0f }, 1, -1, std::nullopt); });
    const auto black = drawOnCanvas (400, 200, 4.0f, [] (juce::Graphics& g) { TunerView::drawKeyboard (g, { 320.0f, 72.0f, 22.0f, 84.0f }, 2, -1, std::nullopt); });

    // The match is exact, so edge pixels that are only partly covered do not count; the tolerance
    // of 0.3 makes up for them.
    const auto isKeyColour = [] (juce::Colour c) { return c == TunerView::paleInk; };
    // Measures from the first to the last matching pixel along a line. The step of 0.25 is one
    // pixel at 4x and is exact in binary, so it does not drift. Gaps in between go unnoticed, and
    // a line without a match gives 0, because first and last both stay at -1.
    const auto solidSpan = [&isKeyColour] (const TunerViewTest::Canvas& canvas, bool vertical, float fixed, float from, float to)
    {
        auto first = -1.0f, last = -1.0f;
        for (auto v = from; v < to; v += 0.25f)
            if (isKeyColour (vertical ? canvas.at (fixed, v) : canvas.at (v, fixed)))
            {
                if (first < 0.0f)
                    first = v;
                last = v + 0.25f;
            }
        return last - first;
    };

    // White key 0: y 144.5 to 155.5 (11 tall), full width 22; rounded corners need a line away from the ends.
    EXPECT_NEAR (solidSpan (white, true, 338.0f, 140.0f, 160.0f), 11.0f, 0.3f);
    // Row 150 is the middle of the C key and below the black key, which ends at 147.6, so nothing
    // interrupts the span.
    EXPECT_NEAR (solidSpan (white, false, 150.0f, 315.0f, 350.0f), 22.0f, 0.3f);
    // Black key over it: x 320 to 332.76, y 140.4 to 147.6.
    EXPECT_NEAR (solidSpan (black, false, 144.0f, 315.0f, 350.0f), 12.76f, 0.3f);
    // x 326 runs through the middle of the black key, away from its rounded corners.
    EXPECT_NEAR (solidSpan (black, true, 326.0f, 130.0f, 160.0f), 7.2f, 0.3f);
}
