/*
 * Renders the whole tuner face from a DisplayState and judges the picture by sampling single
 * pixels. Each test sets a few fields on a default state, renders it, and reads colours at
 * positions given in face units (600 by 200), so the same numbers serve both image widths. Opaque
 * parts are compared directly with palette colours, while translucent ones are compared after
 * blending over a sampled background or by the strength of their tint. Many checks use the face of
 * a default state as their reference, which the fixture renders on first use and then keeps.
 */
#include "TunerViewTestImage.h"

#include "TunerView/Face.h"
#include "TunerView/Layout.h"
#include "TunerView/Palette.h"
#include "TunerView/Primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using TunerView::aboutCell;
using TunerView::DisplayState;
using TunerView::noCell;
using TunerView::resetCell;
using TunerViewTest::Canvas;
using TunerViewTest::channelDistance;
using TunerViewTest::cleanRow;
using TunerViewTest::over;
using TunerViewTest::tint;

namespace
{
// Index of the candidate colour nearest to the pixel.
size_t nearest (juce::Colour pixel, const std::vector<juce::Colour>& candidates)
{
    // The search starts with candidate 0 as the best, so the list must not be empty. The strict
    // comparison keeps the earlier candidate on a tie.
    size_t best = 0;
    for (size_t i = 1; i < candidates.size(); ++i)
        if (channelDistance (pixel, candidates[i]) < channelDistance (pixel, candidates[best]))
            best = i;
    return best;
}

// Every face test runs at 600 by 200 and at 1200 by 400, through the editor's one scale.
class TunerViewFace : public ::testing::TestWithParam<int>
{
protected:
    // GetParam() is the image width in pixels, 600 or 1200.
    Canvas render (const DisplayState& state) const { return TunerViewTest::renderFace (state, TunerViewTest::resources(), GetParam()); }

    // Applies the changes to a default state, so a test names only the fields it cares about and
    // everything else stays as on the blank face.
    Canvas render (const std::function<void (DisplayState&)>& setUp) const
    {
        DisplayState state;
        setUp (state);
        return render (state);
    }

    // The blank face is rendered on the first call and kept for the rest of the test. GoogleTest
    // builds a new fixture object for each test and each width, so a picture of one width is never
    // compared with one of the other. The reference stays valid as long as the fixture lives.
    const Canvas& blank() const
    {
        if (! blankFace.has_value())
            blankFace = render (DisplayState());
        return *blankFace;
    }

private:
    // Mutable because the const method blank() fills it on demand.
    mutable std::optional<Canvas> blankFace;
};

// The generator names the instances width600 and width1200, so a failure tells at once which scale
// broke.
INSTANTIATE_TEST_SUITE_P (Widths, TunerViewFace, ::testing::Values (600, 1200), [] (const auto& test) { return "width" + std::to_string (test.param); });
} // namespace

// The number of lit segments is the level times 18, rounded, and kept within 0 to 18. For example
// 0.95 gives 17.1 and so 17, 0.02 gives 0.36 and so none, and 0.03 gives 0.54 and so 1. Levels
// below 0 or above 1 act like the nearest end.
TEST_P (TunerViewFace, InputMeterLightsRoundedSegmentsFromTheBottom)
{
    struct Case
    {
        float level;
        int lit;
    };
    // 0.75 gives 13.5 segments, which goes to the even 14.
    constexpr Case cases[] { { 0.0f, 0 }, { -0.3f, 0 }, { 0.75f, 14 }, { 0.9f, 16 }, { 0.95f, 17 }, { 1.0f, 18 }, { 1.7f, 18 }, { 0.02f, 0 }, { 0.03f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        const auto face = render ([&c] (DisplayState& s) { s.meterLevel = c.level; });

        for (int i = 0; i < 18; ++i)
        {
            SCOPED_TRACE (i);
            // Segment 0 is the lowest. Segments are 5 units high and 7 apart, so the tops run from
            // 165 up to 46 for segment 17.
            const auto top = 165.0f - 7.0f * (float) i;
            // Background, segment and halo are all read on this one row, so shading that changes
            // from row to row cannot pass for a difference between them.
            const auto row = cleanRow (top, 5.0f);
            const auto background = face.at (23.0f, row);
            // The unlit colour is translucent, so the pixel to expect depends on what lies beneath
            // it.
            const auto unlit = over (background, TunerView::unlitSegment);
            // The top two segments, 16 and 17, light in pale ink instead of blue.
            const auto litColour = i < 16 ? TunerView::accentBlue : TunerView::paleInk;
            const auto lit = i < c.lit;

            const auto pixel = face.at (15.5f, row);
            // Candidate 0 is unlit, 1 blue and 2 pale ink. Asking for the nearest one leaves room
            // for shading over the segment, yet still tells the three apart.
            EXPECT_EQ (nearest (pixel, { unlit, TunerView::accentBlue, TunerView::paleInk }), lit ? (i < 16 ? 1u : 2u) : 0u);
            if (! lit)
            {
                EXPECT_LE (channelDistance (pixel, unlit), 4);
            }

            // The halo reaches 1.6 units round a lit segment only.
            const auto halo = tint (face.at (12.0f, row), background, litColour);
            if (lit)
                EXPECT_NEAR (halo, 0.14f, 0.04f);
            else
                EXPECT_LT (halo, 0.03f);
        }
    }
}

// The 21 segments stand for steps of 5 cents, with segment 10 in the centre. The deviation is
// divided by 5, halves go to the even number, and the result is limited to 10 steps either way:
// +12.5 gives 2.5, so 2 steps and segment 12, while -60 gives -12, so segment 0. A reading that is
// off by less than one step but not in tune still moves one segment, as +2.0 shows with segment
// 11.
TEST_P (TunerViewFace, CentsMeterShowsTheDeviationSegmentAndTheSegmentsBetween)
{
    // The colour of octave 2, which the cases below set as the note's octave.
    const auto peach = TunerView::octaveColour (2);
    struct Case
    {
        const char* name;
        std::function<void (DisplayState&)> setUp;
        bool centreGreen;
        int glowing;     // -1 for none
        int plainFrom, plainTo; // plain segments in the reading colour, inclusive; from > to for none
        // In rows that light no segment this only serves as the colour that must not show up.
        juce::Colour readingColour;
        juce::Colour statusColour;
    };

    // Builds the change for a sounding audio note. The returned lambda captures by value because
    // it is called long after this one has returned.
    const auto audioNote = [] (double cents, bool withOctave)
    {
        return [cents, withOctave] (DisplayState& s)
        {
            s.noteName = "D";
            // The text only decides whether the octave colour applies at all. The colour itself
            // comes from the number in octave, which is why the digit 1 and octave 2 can stand
            // side by side here.
            s.octaveText = withOctave ? "1" : "";
            s.octave = 2;
            s.audioNote = true;
            s.cents = cents;
            s.noteStatus = "STATUS";
        };
    };

    // The last two rows set 30 cents and still expect a meter at rest: a deviation counts only
    // when there is both a note name and the audioNote flag.
    const Case cases[] {
        { "-1.5 is in tune", audioNote (-1.5, true), true, -1, 1, 0, peach, TunerView::inTuneGreen },
        { "+2.0 is not", audioNote (2.0, true), false, 11, 1, 0, peach, peach },
        { "+12.5 rounds to 2", audioNote (12.5, true), false, 12, 11, 11, peach, peach },
        { "-7.5 rounds to 2", audioNote (-7.5, true), false, 8, 9, 9, peach, peach },
        { "-60 is limited to 10", audioNote (-60.0, true), false, 0, 1, 9, peach, peach },
        { "+49 rounds to 10", audioNote (49.0, true), false, 20, 11, 19, peach, peach },
        { "no octave digits", audioNote (-20.0, false), false, 6, 7, 9, TunerView::accentBlue, TunerView::accentBlue },
        { "a MIDI note", [] (DisplayState& s) { s.noteName = "D"; s.octaveText = "1"; s.octave = 2; s.cents = 30.0; s.noteStatus = "MIDI NOTE"; },
          false, -1, 1, 0, peach, TunerView::mutedSlate },
        { "no note", [] (DisplayState& s) { s.audioNote = true; s.cents = 30.0; s.noteStatus = "NO INPUT"; },
          false, -1, 1, 0, peach, TunerView::mutedSlate },
    };

    const auto row = cleanRow (139.0f, 5.0f);

    // At rest: the centre segment is 0x6be8eaec, the others unlitSegment, over the window.
    for (int i = 0; i <= 20; ++i)
    {
        // Segments start at x 32 and repeat every 8 units. An offset of 2.5 falls on the segment
        // and 6.5 in the gap after it, where the bare window shows.
        const auto x = 32.0f + 8.0f * (float) i;
        const auto window = blank().at (x + 6.5f, row);
        EXPECT_LE (channelDistance (blank().at (x + 2.5f, row), over (window, i == 10 ? juce::Colour (0x6be8eaec) : TunerView::unlitSegment)), 4) << i;
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto face = render (c.setUp);

        for (int i = 0; i <= 20; ++i)
        {
            SCOPED_TRACE (i);
            const auto x = 32.0f + 8.0f * (float) i;
            // The resting colour is read from the blank face at the same pixel, because the centre
            // segment is brighter at rest than its neighbours.
            const auto rest = blank().at (x + 2.5f, row);
            const auto greenCentre = i == 10 && c.centreGreen;
            const auto glowing = greenCentre || i == c.glowing;
            const auto plain = i >= c.plainFrom && i <= c.plainTo;
            // The numbers index the candidates below: 0 at rest, 1 green, 2 reading colour. Green
            // is tested first because the in-tune centre does not take the octave colour.
            const auto expected = greenCentre ? 1u : (glowing || plain ? 2u : 0u);

            EXPECT_EQ (nearest (face.at (x + 2.5f, row), { rest, TunerView::inTuneGreen, c.readingColour }), expected);

            // Just left of a glowing segment both of its halos show; a neighbour's outer halo alone is fainter.
            const auto colour = greenCentre ? TunerView::inTuneGreen : c.readingColour;
            const auto halo = tint (face.at (x - 1.0f, row), blank().at (x - 1.0f, row), colour);
            // Two halos of alpha 0.10 and 0.22 laid over each other leave 0.9 * 0.78 = 0.702 of
            // the background, so the tint is 0.298. The bound of 0.15 for the other segments
            // allows for a neighbour's halo reaching into this gap.
            if (glowing)
                EXPECT_NEAR (halo, 1.0f - 0.9f * 0.78f, 0.06f);
            else
                EXPECT_LT (halo, 0.15f);
        }

        const std::vector<juce::Colour> statusColours { TunerView::inTuneGreen, peach, TunerView::mutedSlate, TunerView::accentBlue };
        // The pixel in the text's box that differs most from the background is the one best
        // covered by a letter. Smoothed edges may keep it from the full colour, so it is matched
        // to the nearest status colour.
        const auto status = face.furthestFrom (face.at (150.0f, 181.5f), { 32.0f, 178.0f, 60.0f, 12.0f });
        EXPECT_EQ (statusColours[nearest (status, statusColours)], c.statusColour);
    }
}

TEST_P (TunerViewFace, LampsShowWhetherAudioOrMidiIsRead)
{
    struct Case
    {
        bool inputActive, midiActive, audioLit, midiLit;
    };
    // At most one lamp is lit. MIDI takes over from audio when both flags are set, and midiActive
    // without inputActive lights neither.
    constexpr Case cases[] { { false, false, false, false }, { true, false, true, false }, { true, true, false, true }, { false, true, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "input " << c.inputActive << " midi " << c.midiActive);
        const auto face = render ([&c] (DisplayState& s) { s.inputActive = c.inputActive; s.midiActive = c.midiActive; });
        // A point between the two icons, which gives the background for the translucent unlit
        // colour.
        const auto background = face.at (561.5f, 19.5f);
        const std::vector<juce::Colour> candidates { over (background, TunerView::dimSlate.withAlpha (0.75f)), TunerView::accentBlue };

        const auto audioBar = face.at (545.6f, 19.5f);   // the tallest of the six bars
        const auto midiPin = face.at (571.5f, 19.5f);    // the leftmost pin
        EXPECT_EQ (nearest (audioBar, candidates), c.audioLit ? 1u : 0u);
        EXPECT_EQ (nearest (midiPin, candidates), c.midiLit ? 1u : 0u);
        // The nearest candidate alone would accept a colour far from both, so the distance is
        // bounded as well.
        EXPECT_LE (channelDistance (audioBar, candidates[c.audioLit ? 1 : 0]), 8);
        EXPECT_LE (channelDistance (midiPin, candidates[c.midiLit ? 1 : 0]), 8);
    }
}

// The cell shows three things: a white highlight that is stronger for a press than for the
// pointer, an icon colour, and a glow. Pressing gives the full accent colour whatever the flash
// value is. Otherwise the flash mixes the accent in by its strength, so 0.5 lies half way from
// slate to blue. The glow appears for a press or a flash, but not for the pointer alone.
TEST_P (TunerViewFace, ResetCellShowsPointerPressAndFlash)
{
    struct Case
    {
        const char* name;
        int hovered, pressed;
        float flash;
        // Alpha of the white laid over the cell.
        float highlight;
        juce::Colour icon;
        bool glow;
    };
    const Case cases[] {
        { "idle", noCell, noCell, 0.0f, 0.0f, TunerView::mutedSlate, false },
        { "pointer over it", resetCell, noCell, 0.0f, 0.055f, TunerView::lightSlate, false },
        { "pressed", resetCell, resetCell, 0.0f, 0.1f, TunerView::accentBlue, true },
        { "flashing half way", noCell, noCell, 0.5f, 0.0f, TunerView::mutedSlate.interpolatedWith (TunerView::accentBlue, 0.5f), true },
        { "pressed while flashing", resetCell, resetCell, 0.3f, 0.1f, TunerView::accentBlue, true },
        { "pointer over the About cell", aboutCell, noCell, 0.0f, 0.0f, TunerView::mutedSlate, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto face = render ([&c] (DisplayState& s) { s.hoveredCell = c.hovered; s.pressedCell = c.pressed; s.resetFlash = c.flash; });

        // This point lies inside the cell but away from the icon, so it shows the highlight alone.
        // The tolerance of 0.012 is well below the 0.045 between the pointer and press strengths.
        const auto cell = face.at (508.5f, 22.25f);
        EXPECT_NEAR (tint (cell, blank().at (508.5f, 22.25f), juce::Colours::white), c.highlight, 0.012f);

        EXPECT_LE (channelDistance (face.at (518.5f, 13.5f), c.icon), 6) << face.at (518.5f, 13.5f).toDisplayString (false);

        // Measured against the cell and not the blank face, so the highlight is not mistaken for
        // glow.
        const auto glow = tint (face.at (512.5f, 19.75f), cell, c.icon);
        if (c.glow)
            EXPECT_GT (glow, 0.05f);
        else
            EXPECT_LT (glow, 0.02f);
    }
}

TEST_P (TunerViewFace, HeaderFollowsTheAboutCell)
{
    struct Case
    {
        const char* name;
        int hovered, pressed;
        float logoOpacity, wordMarkAlpha;
    };
    // A press wins over the pointer, since a pressed cell is also hovered. The last row shows that
    // the reset cell leaves the header alone.
    constexpr Case cases[] { { "idle", noCell, noCell, 0.88f, 0.74f }, { "hovered", aboutCell, noCell, 1.0f, 0.9f },
                             { "pressed", aboutCell, aboutCell, 0.72f, 0.55f }, { "reset cell hovered", resetCell, resetCell, 0.88f, 0.74f } };

    // In face units the drawing is fitted flush left into (12, 5, 174, 24); x 55 of the drawing
    // lands near 79, so the logo lies left of 77 and the word mark right of 82.
    const juce::Rectangle<float> logo (12.0f, 5.0f, 65.0f, 26.0f), wordMark (82.0f, 5.0f, 104.0f, 26.0f);
    const auto background = blank().at (195.0f, 16.0f);
    const auto wordColour = juce::Colour (0xff8396a3);

    // The thin shapes may not fill a pixel completely, so the strongest tint can fall short of the
    // real opacity. The idle strengths taken here turn the later checks into ratios, in which that
    // shortfall cancels out.
    const auto idleLogo = tint (blank().furthestFrom (background, logo), background, TunerView::mint);
    const auto idleWord = tint (blank().furthestFrom (background, wordMark), background, wordColour);
    // Both values are divisors further down, and a header that was not drawn would make the ratios
    // meaningless, so the test stops here.
    ASSERT_GT (idleLogo, 0.5f);
    ASSERT_GT (idleWord, 0.4f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto face = render ([&c] (DisplayState& s) { s.hoveredCell = c.hovered; s.pressedCell = c.pressed; });
        const auto logoTint = tint (face.furthestFrom (background, logo), background, TunerView::mint);
        const auto wordTint = tint (face.furthestFrom (background, wordMark), background, wordColour);

        // A hovered logo should come out at 1.0 / 0.88, about 1.14 times its idle strength, and a
        // pressed one at 0.72 / 0.88, about 0.82.
        EXPECT_NEAR (logoTint / idleLogo, c.logoOpacity / 0.88f, 0.06f);
        EXPECT_NEAR (wordTint / idleWord, c.wordMarkAlpha / 0.74f, 0.05f);
        // The absolute strength is checked only at the larger size, where the letters span twice
        // as many pixels and coverage has less effect.
        if (GetParam() == 1200)
        {
            EXPECT_NEAR (wordTint, c.wordMarkAlpha, 0.08f);
        }

        // The word mark is flat grey and the logo is never grey: the clips split them.
        const auto wordPixel = face.furthestFrom (background, wordMark);
        EXPECT_LT (std::abs ((int) wordPixel.getRed() - (int) over (background, wordColour.withAlpha (c.wordMarkAlpha)).getRed()), 16);
    }
}

TEST_P (TunerViewFace, InputStatusDotHaloAndText)
{
    struct Case
    {
        const char* text;
        bool active, overflow;
        float dotCentreX; // 584 - estimate - 8
        juce::Colour colour;
        bool halo;
    };
    // Overflow wins over active: it turns dot and text to pale ink and removes the halo. The dot
    // sits left of the text by the estimated width, so LISTENING with an estimate of 53 puts it at
    // 584 - 53 - 8 = 523, and an empty text at 576.
    const Case cases[] {
        { "", false, false, 576.0f, TunerView::mutedSlate, false },
        { "WAITING", false, false, 535.0f, TunerView::mutedSlate, false },
        { "LISTENING", true, false, 523.0f, TunerView::inTuneGreen, true },
        { "MIDI IN", true, false, 537.0f, TunerView::inTuneGreen, true },
        { "OVERFLOW", true, true, 529.0f, TunerView::paleInk, false },
        { "OVERFLOW", false, true, 529.0f, TunerView::paleInk, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.text << " active " << c.active << " overflow " << c.overflow);
        const auto face = render ([&c] (DisplayState& s) { s.inputStatus = c.text; s.inputActive = c.active; s.overflow = c.overflow; });

        // The dot has radius 1.5 and the halo 3.5 round the same centre, on the heading row at y 49.
        EXPECT_LE (channelDistance (face.at (c.dotCentreX + 0.25f, 49.25f), c.colour), 6);
        // A point 2.75 left of the centre is outside the dot's radius of 1.5 but inside the halo's
        // 3.5, so it shows the halo alone.
        const auto haloTint = tint (face.at (c.dotCentreX - 2.75f, 49.25f), blank().at (c.dotCentreX - 2.75f, 49.25f), TunerView::inTuneGreen);
        if (c.halo)
            EXPECT_NEAR (haloTint, 0.25f, 0.05f);
        else
            EXPECT_LT (std::abs (haloTint), 0.03f);

        // An empty text leaves no ink to look for.
        if (juce::String (c.text).isNotEmpty())
        {
            // The box starts 3 units right of the dot's centre, past its radius of 1.5, so the dot
            // cannot be taken for a letter.
            const auto text = face.furthestFrom (blank().at (500.0f, 49.25f), { c.dotCentreX + 3.0f, 43.0f, 584.5f - c.dotCentreX - 3.0f, 12.0f });
            // Smaller letters cover their pixels less fully, so the limit is wider at 600. The
            // nearest-colour check below still keeps the three colours apart.
            EXPECT_LE (channelDistance (text, c.colour), GetParam() == 1200 ? 24 : 60) << text.toDisplayString (false);
            const std::vector<juce::Colour> statusColours { TunerView::mutedSlate, TunerView::inTuneGreen, TunerView::paleInk };
            EXPECT_EQ (statusColours[nearest (text, statusColours)], c.colour);
        }
    }
}

// A known octave paints all sounding keys, the root included, in that octave's colour. The note's
// octave comes first, but only if the note has octave digits. Next comes the reading's octave, but
// only if its flag is set. With neither, the root is blue and the other keys are pale ink.
TEST_P (TunerViewFace, KeyboardLightsTheReadingInItsOctaveColour)
{
    // Bit n stands for pitch class n, so C, E and G are bits 0, 4 and 7.
    constexpr int cMajor = (1 << 0) | (1 << 4) | (1 << 7);
    struct Case
    {
        const char* name;
        std::function<void (DisplayState&)> setUp;
        std::optional<juce::Colour> overrideColour;
    };
    const Case cases[] {
        { "chord without octave", [] (DisplayState& s) { s.pitchClassMask = cMajor; s.chordRoot = 0; }, std::nullopt },
        { "reading octave, no note", [] (DisplayState& s) { s.pitchClassMask = cMajor; s.chordRoot = 0; s.readingHasOctave = true; s.readingOctave = 3; },
          TunerView::octaveColour (3) },
        { "note octave wins", [] (DisplayState& s) { s.pitchClassMask = cMajor; s.chordRoot = 0; s.readingHasOctave = true; s.readingOctave = 3;
                                                      s.noteName = "C"; s.octaveText = "4"; s.octave = 5; },
          TunerView::octaveColour (5) },
        { "note without digits", [] (DisplayState& s) { s.pitchClassMask = cMajor; s.chordRoot = 0; s.noteName = "C"; s.octave = 5; }, std::nullopt },
        { "octave ignored without its flag", [] (DisplayState& s) { s.pitchClassMask = cMajor; s.chordRoot = 0; s.readingOctave = 3; }, std::nullopt },
    };

    constexpr int whiteKeys[] { 0, 2, 4, 5, 7, 9, 11 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto face = render (c.setUp);

        for (int i = 0; i < 7; ++i)
        {
            const auto pitchClass = whiteKeys[i];
            SCOPED_TRACE (pitchClass);
            // White key i covers 11 of its 12 units, counted up from the bottom edge at 156: C
            // runs from 144.5 to 155.5.
            const auto row = cleanRow (156.0f - 12.0f * (float) (i + 1) + 0.5f, 11.0f);
            // x 338 is right of the black keys, which end before 333, so only white keys are hit.
            const auto pixel = face.at (338.0f, row);
            const auto unlit = blank().at (338.0f, row);
            const auto lit = (cMajor & (1 << pitchClass)) != 0;
            const auto expected = ! lit ? unlit : c.overrideColour.value_or (pitchClass == 0 ? TunerView::accentBlue : TunerView::paleInk);

            EXPECT_LE (channelDistance (pixel, expected), 8) << pixel.toDisplayString (false);
        }

        // An unlit black key stays deep shade.
        EXPECT_LE (channelDistance (face.at (326.0f, cleanRow (156.0f - 12.0f - 3.6f, 7.2f)), TunerView::deepShade), 6);
    }

    // Unlit white keys: paleInk at alpha 0.055 over the window.
    const auto row = cleanRow (144.5f, 11.0f);
    // The keyboard ends at x 342, so x 346 on the same row shows the bare window.
    EXPECT_LE (channelDistance (blank().at (338.0f, row), over (blank().at (346.0f, row), TunerView::paleInk.withAlpha (0.055f))), 3);
}

TEST_P (TunerViewFace, HeldNoteFadesWithItsStrength)
{
    struct Case
    {
        float fade;
        float alpha;
    };
    // The alpha is 0.62 times the fade, with the fade limited to 1, so 1.5 looks just like 1.0.
    constexpr Case cases[] { { 0.0f, 0.0f }, { 0.5f, 0.31f }, { 1.0f, 0.62f }, { 1.5f, 0.62f } };

    // An empty held octave text: the name alone ends at x 192.
    const juce::Rectangle<float> held (150.0f, 84.0f, 46.0f, 28.0f);
    // A spot above the note, free of ink, serves as the background for all the tints.
    const auto background = blank().at (170.0f, 75.0f);

    std::vector<float> tints;
    for (const auto& c : cases)
    {
        const auto face = render ([&c] (DisplayState& s) { s.heldName = "E"; s.heldFade = c.fade; });
        tints.push_back (tint (face.furthestFrom (background, held), background, TunerView::mutedSlate));
    }

    // The indices follow the order of the cases above. The ratio of half to full fade cancels
    // incomplete pixel coverage, and the last two can be compared exactly because limiting the
    // fade makes both pictures the same.
    EXPECT_LT (tints[0], 0.04f);
    EXPECT_NEAR (tints[1] / tints[2], 0.31f / 0.62f, 0.08f);
    EXPECT_FLOAT_EQ (tints[3], tints[2]);
    EXPECT_NEAR (tints[2], 0.62f, 0.12f);

    const auto face = render ([] (DisplayState& s) { s.heldName = "E"; s.heldFade = 1.0f; });
    const auto ink = face.furthestFrom (background, { 192.5f, 84.0f, 8.0f, 28.0f });
    EXPECT_LT (tint (ink, background, TunerView::mutedSlate), 0.12f); // only glow right of x 192
}

TEST_P (TunerViewFace, EmptyFaceShowsPlaceholdersHeadingsAndGlass)
{
    const auto& face = blank();

    // Each point gives the left end and the centre line of a placeholder. Offsets 8 and 30 fall on
    // its two bars and 19 in the gap between them.
    for (const auto& placeholder : { juce::Point<float> (32.0f, 106.0f), { 218.0f, 111.0f }, { 368.0f, 111.0f } })
    {
        SCOPED_TRACE (placeholder.toString());
        const auto row = cleanRow (placeholder.y - 2.0f, 4.0f);
        EXPECT_LE (channelDistance (face.at (placeholder.x + 8.0f, row), TunerView::dimSlate), 8);
        EXPECT_LE (channelDistance (face.at (placeholder.x + 30.0f, row), TunerView::dimSlate), 8);
        EXPECT_GT (channelDistance (face.at (placeholder.x + 19.0f, row), TunerView::dimSlate), 60);
    }

    // x is the left edge of the search box. The right-aligned label starts at 192 - 49, 49 being
    // its estimated width.
    struct Heading
    {
        float x, width;
        juce::Colour colour;
    };
    for (const auto& heading : { Heading { 64.0f, 17.0f, TunerView::accentBlue }, Heading { 256.0f, 17.0f, TunerView::accentBlue },
                                 Heading { 394.0f, 41.0f, TunerView::lightSlate }, Heading { 32.0f, 23.0f, TunerView::mutedSlate },
                                 Heading { 192.0f - 49.0f, 49.0f, TunerView::dimSlate }, Heading { 10.0f, 11.0f, TunerView::mutedSlate } })
    {
        SCOPED_TRACE (heading.x);
        // The heading at x 10 sits at the bottom of the face, while the others share the row at y
        // 49. The exact float comparison works because both sides are the same literal.
        const auto centreY = heading.x == 10.0f ? 184.0f : 49.0f;
        const std::vector<juce::Colour> headingColours { TunerView::accentBlue, TunerView::lightSlate, TunerView::mutedSlate, TunerView::dimSlate };
        // The background is read 3 units left of the heading, which keeps it on the same row and
        // clear of the letters.
        const auto text = face.furthestFrom (face.at (heading.x - 3.0f, centreY), { heading.x, centreY - 6.0f, heading.width, 12.0f });
        EXPECT_EQ (headingColours[nearest (text, headingColours)], heading.colour);
    }

    // "A3 440 Hz" ends at x 192: nothing but background right of it.
    EXPECT_LE (channelDistance (face.furthestFrom (face.at (200.0f, 49.25f), { 192.5f, 44.0f, 8.0f, 10.0f }), face.at (200.0f, 49.25f)), 6);

    // Glass: the bright top highlight and the dark inner rim.
    EXPECT_GT (face.at (370.0f, 3.2f).getPerceivedBrightness(), face.at (370.0f, 8.0f).getPerceivedBrightness() + 0.1f);
    EXPECT_LT (face.at (300.0f, 2.2f).getPerceivedBrightness(), face.at (300.0f, 10.0f).getPerceivedBrightness());
    // Outside the rounded face the editor's fill shows, under the face's first scan line.
    EXPECT_LE (channelDistance (face.at (0.2f, 0.2f), TunerView::backdrop), 2);
}

// The picture has to depend on the state alone. If it did not, skipping a repaint for an equal
// state would leave a different picture from the one a repaint gives.
TEST_P (TunerViewFace, EqualStatesGiveTheSamePicture)
{
    const auto setUp = [] (DisplayState& s)
    {
        s.noteName = "G#";
        s.octaveText = "2";
        s.octave = 3;
        s.audioNote = true;
        s.cents = -17.0;
        s.chordName = "G#m";
        s.keyName = "G# / Ab minor";
        s.meterLevel = 0.5f;
    };
    const auto first = render (setUp);
    const auto second = render (setUp);

    // Both images have the size set by the parameter, so walking the first covers the second.
    // ASSERT stops at the first difference instead of reporting thousands.
    for (int y = 0; y < first.image.getHeight(); ++y)
        for (int x = 0; x < first.image.getWidth(); ++x)
            ASSERT_EQ (first.image.getPixelAt (x, y), second.image.getPixelAt (x, y)) << x << ", " << y;
}
