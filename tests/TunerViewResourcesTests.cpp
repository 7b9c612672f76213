/*
 * Tests the embedded typefaces, the header outline and a face drawn without that outline. The font
 * and outline tests load fresh resources and measure geometry directly. The drawing test renders
 * the face twice through the shared image helpers, once with an emptied outline and once in full,
 * and compares pixels in face units. Emptiness and null checks come first as ASSERTs, so a failed
 * load ends the test before anything is measured.
 */
#include "TunerViewTestImage.h"

#include "TunerView/Face.h"
#include "TunerView/Resources.h"

#include <gtest/gtest.h>

namespace
{
// The leftmost and rightmost ink of the outline on either side of a vertical line.
struct Split
{
    float leftInkEnd = -1.0e9f;
    float rightInkStart = 1.0e9f;
};

// Flattens curves to short segments and sorts their end points by side, so a segment that crosses
// x adds one end to each side. A point exactly on x counts as right. A side without ink keeps its
// huge starting value, which then fails a nearness check.
Split splitAt (const juce::Path& outline, float x)
{
    Split split;
    for (juce::PathFlatteningIterator it (outline, {}, 0.01f); it.next();)
        for (const auto px : { it.x1, it.x2 })
        {
            if (px < x)
                split.leftInkEnd = juce::jmax (split.leftInkEnd, px);
            else
                split.rightInkStart = juce::jmin (split.rightInkStart, px);
        }
    return split;
}
} // namespace

TEST (TunerViewResources, EmbeddedFontsMakeTheThreeTypefaces)
{
    const auto resources = TunerView::loadResources();

    struct Expected
    {
        juce::Typeface::Ptr typeface;
        const char* family;
        const char* style;
    };
    for (const auto& e : { Expected { resources.regular, "Geist Mono", "Regular" },
                           Expected { resources.medium, "Geist Mono", "Medium" },
                           Expected { resources.archivo, "Archivo", "SemiBold" } })
    {
        // ASSERT leaves the test here, because the lines below dereference the pointer.
        ASSERT_NE (e.typeface, nullptr) << e.family << " " << e.style;
        EXPECT_EQ (e.typeface->getName(), e.family);
        EXPECT_EQ (e.typeface->getStyle(), e.style);

        // Real glyphs, not an empty stand-in.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (e.typeface).withHeight (20.0f), "A", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_GT (outline.getBounds().getHeight(), 10.0f) << e.style;
    }

    // Geist Mono is monospaced; Archivo is not.
    const juce::Font mono (resources.regular);
    EXPECT_FLOAT_EQ (mono.getStringWidthFloat ("iiii"), mono.getStringWidthFloat ("MMMM"));
    const juce::Font archivo (resources.archivo);
    EXPECT_LT (archivo.getStringWidthFloat ("iiii"), archivo.getStringWidthFloat ("MMMM"));
}

TEST (TunerViewResources, HeaderOutlineHoldsTheLogoAndTheWordMarkInViewBoxUnits)
{
    const auto outline = TunerView::loadResources().headerOutline;
    ASSERT_FALSE (outline.isEmpty());

    // These are the view box limits, 141 by 20, so an outline that had been moved or enlarged past
    // them would fail.
    const auto bounds = outline.getBounds();
    EXPECT_GE (bounds.getX(), 0.0f);
    EXPECT_GE (bounds.getY(), 0.0f);
    EXPECT_LT (bounds.getRight(), 141.0f);
    EXPECT_LE (bounds.getBottom(), 20.0f);
    // Ink, not the view box: the outline is not normalised.
    EXPECT_GT (bounds.getWidth(), 120.0f);
    EXPECT_GT (bounds.getHeight(), 8.0f);

    // The line at 55 falls in the gap between the two shapes, which runs from about 51.9 to 58.3.
    // Both edges are pinned to 0.05, looser than the flattening tolerance of 0.01.
    const auto split = splitAt (outline, 55.0f);
    EXPECT_NEAR (split.leftInkEnd, 51.9f, 0.05f);
    EXPECT_NEAR (split.rightInkStart, 58.3f, 0.05f);
}

TEST (TunerViewResources, DataThatIsNotADrawingGivesAnEmptyOutline)
{
    // Among these are plain text, an svg tag that is never closed, and well-formed XML whose root
    // is not svg.
    const juce::String notes[] { "", "not a drawing", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 141 20\"", "<html><body/></html>" };
    for (const auto& text : notes)
    {
        const auto utf8 = text.toRawUTF8();
        EXPECT_TRUE (TunerView::loadHeaderOutline (utf8, text.getNumBytesAsUTF8()).isEmpty()) << text;
    }

    // Bytes of no image format (JUCE 7.0.5 with Debian's libpng crashes on a malformed PNG).
    const juce::uint8 noise[] { 0x00, 0xff, 0x13, 0x37, 0x42, 0x3c, 0x73, 0x76 };
    EXPECT_TRUE (TunerView::loadHeaderOutline (noise, sizeof (noise)).isEmpty());

    // The counterpart to the failures above: a valid drawing passes through the same call and
    // keeps its coordinates. The path runs from (10, 2) to x 20, down to y 12 and back to x 10.
    const juce::String square ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 141 20\"><path d=\"M10 2H20V12H10Z\"/></svg>");
    const auto squareBounds = TunerView::loadHeaderOutline (square.toRawUTF8(), square.getNumBytesAsUTF8()).getBounds();
    EXPECT_NEAR (squareBounds.getX(), 10.0f, 1.0e-4f);
    EXPECT_NEAR (squareBounds.getY(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (squareBounds.getRight(), 20.0f, 1.0e-4f);
    EXPECT_NEAR (squareBounds.getBottom(), 12.0f, 1.0e-4f);
}

TEST (TunerViewResources, FaceDrawsWithoutTheHeaderOutlineButKeepsItsRule)
{
    // A copy, so emptying its outline leaves the shared resources intact for the second rendering
    // and for other tests.
    auto withoutHeader = TunerViewTest::resources();
    withoutHeader.headerOutline = TunerView::loadHeaderOutline ("<svg", 4);
    ASSERT_TRUE (withoutHeader.headerOutline.isEmpty());

    TunerView::DisplayState state;
    state.noteName = "A";
    const auto bare = TunerViewTest::renderFace (state, withoutHeader, 600);
    const auto full = TunerViewTest::renderFace (state, TunerViewTest::resources(), 600);

    // No logo and no word mark in the header box: only the faint scan lines vary there.
    const auto background = bare.at (100.0f, 16.0f);
    // The same box is searched in both images. The full face must show something there more than
    // 60 away from the background, which proves that the box covers the header ink and that the
    // first check does not pass merely by looking in the wrong place.
    EXPECT_LE (TunerViewTest::channelDistance (bare.furthestFrom (background, { 12.0f, 7.0f, 174.0f, 20.0f }), background), 12);
    EXPECT_GT (TunerViewTest::channelDistance (full.furthestFrom (background, { 12.0f, 7.0f, 174.0f, 20.0f }), background), 60);

    // The rule under the header, and everything else, are still drawn.
    const auto rule = bare.at (300.0f, 36.5f);
    const auto besideRule = bare.at (300.0f, 38.5f);
    // The difference is signed, so the rule has to be lighter than the face two units below it,
    // not just different.
    EXPECT_GT ((int) rule.getGreen() - (int) besideRule.getGreen(), 12);
    EXPECT_GT (TunerViewTest::channelDistance (bare.furthestFrom (bare.at (30.0f, 80.0f), { 32.0f, 75.0f, 40.0f, 50.0f }), bare.at (30.0f, 80.0f)), 150);
}
