/*
 * Paints the whole face in fixed design units, from a display state and the loaded resources. draw
 * derives the note's tuning and colour once, then paints in layers from back to front: base,
 * window, header, lamps, meter, the three columns with their labels, and the glass over
 * everything. drawAtWidth fills the background and scales those units to the wanted width. Nothing
 * is remembered between calls but two window textures, built at the first draw, so the same state
 * gives the same picture.
 */
#include "Face.h"

#include "Layout.h"
#include "Palette.h"
#include "Primitives.h"

#include <cmath>

namespace TunerView
{
namespace
{
const juce::Rectangle<float> faceArea { 0.0f, 0.0f, faceWidth, faceHeight };

// An extra colour on a gradient's line, at a proportion from 0 at the start to 1 at the end.
struct Stop
{
    double proportion;
    juce::Colour colour;
};

juce::ColourGradient linearGradient (juce::Colour from,
                                     juce::Point<float> start,
                                     juce::Colour to,
                                     juce::Point<float> end,
                                     std::initializer_list<Stop> stops = {})
{
    juce::ColourGradient gradient (from, start, to, end, false);
    for (const auto& stop : stops)
        gradient.addColour (stop.proportion, stop.colour);
    return gradient;
}

// Position and size are rounded separately, so the far edge can shift: x 10.4 with width 10.4 ends
// at 20, though the exact edge is 20.8.
juce::Rectangle<int> integerClip (float x, float y, float width, float height)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (width), juce::roundToInt (height) };
}

// What the NOTE column and the keyboard derive from the state.
struct NoteReading
{
    // Only an audio note can be in or out of tune; other notes get no deviation. The limit is
    // exclusive, so exactly 2 cents off counts as out of tune.
    explicit NoteReading (const DisplayState& state)
        : hasNote (state.noteName.isNotEmpty()),
          inTune (hasNote && state.audioNote && std::abs (state.cents) < inTuneCents),
          hasOctaveColour (hasNote && state.octaveText.isNotEmpty()),
          colour (hasOctaveColour ? octaveColour (state.octave) : accentBlue)
    {
        if (hasNote && state.audioNote && ! inTune)
        {
            // Limited before rounding so that a huge deviation still lands on the end segment.
            const auto steps = juce::jlimit (1, 10, juce::roundToInt (juce::jmin (10.0, std::abs (state.cents) / 5.0)));
            // One segment stands for 5 cents, with 10 as the centre. At +12 cents, 2.4 rounds to 2
            // and gives segment 12; -12 gives 8. At +3 cents the step is 1, and the lower limit of
            // 1 keeps every out-of-tune note off the centre. From 50 cents on it is segment 20 or
            // 0.
            deviationSegment = state.cents > 0.0 ? 10 + steps : 10 - steps;
        }
    }

    // The order of these fields matters: members are initialised as declared, and inTune and
    // colour each use a flag above them.
    bool hasNote;
    bool inTune;
    bool hasOctaveColour;
    juce::Colour colour;
    // Stays -1 without a note, for a note that is not from audio, and for one in tune.
    int deviationSegment = -1;
};

void drawFaceBase (juce::Graphics& g)
{
    g.setGradientFill (linearGradient (juce::Colour (0xff121417), { 0.0f, 0.0f }, juce::Colour (0xff0b0d0e), { 0.0f, 200.0f }));
    g.fillRoundedRectangle (faceArea, 6.0f);

    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.fillPath (faceScanlines());
}

void drawWindow (juce::Graphics& g, const juce::Path& windowScanlines, const juce::Path& windowDotGrid)
{
    const juce::Rectangle<float> window (25.0f, 60.0f, 566.0f, 107.0f);

    g.setGradientFill (linearGradient (juce::Colour (0xff0e1012), { 25.0f, 60.0f },
                                       juce::Colour (0xff0a0c0d), { 25.0f, 167.0f },
                                       { { 0.38, juce::Colour (0xff0d0f11) } }));
    g.fillRect (window);

    // A radial gradient: the second point sets the radius, here about 319 units from the centre at
    // 280, 90, where the faint blue has faded out.
    g.setGradientFill (juce::ColourGradient (accentBlue.withAlpha (0.018f), 280.0f, 90.0f,
                                             accentBlue.withAlpha (0.0f), 590.0f, 165.0f, true));
    g.fillRect (window);

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (integerClip (25.0f, 60.0f, 566.0f, 107.0f));

        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.fillPath (windowScanlines);
        g.setColour (juce::Colour (0xffc0c8cc).withAlpha (0.03f));
        g.fillPath (windowDotGrid);

        // A dark top line, a short fade beneath it and dark side lines make the window look sunk
        // into the face.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (juce::Rectangle<float> (25.0f, 60.0f, 566.0f, 1.0f));

        g.setGradientFill (linearGradient (juce::Colours::black.withAlpha (0.3f), { 25.0f, 61.0f },
                                           juce::Colours::transparentBlack, { 25.0f, 64.0f }));
        g.fillRect (juce::Rectangle<float> (25.0f, 61.0f, 566.0f, 3.0f));

        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRect (juce::Rectangle<float> (25.0f, 60.0f, 1.0f, 107.0f));
        g.fillRect (juce::Rectangle<float> (590.0f, 60.0f, 1.0f, 107.0f));
    }

    // The window's clip ends at 60 + 107 = 167, so this lower edge has to be drawn after the clip
    // is restored.
    g.setColour (juce::Colour (0xffc0c8cc).withAlpha (0.07f));
    g.fillRect (juce::Rectangle<float> (25.0f, 167.0f, 566.0f, 1.0f));
}

// The outline holds the logo left of x 55 and the word mark right of it, in the drawing's units.
void drawHeader (juce::Graphics& g, const DisplayState& state, const juce::Path& headerOutline)
{
    // The early return also protects the division by the outline's width below.
    auto fitted = headerOutline;
    if (fitted.isEmpty())
        return;

    const auto b0 = headerOutline.getBounds();
    fitted.applyTransform (juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid)
                               .getTransformToFit (b0, { 12.0f, 5.0f, 174.0f, 24.0f }));
    const auto b1 = fitted.getBounds();
    // The fit keeps the proportions, so one factor converts any x of the drawing. If the outline
    // ran from x 5 to 205 and were fitted to the full 174 units, k would be 0.87 and the split
    // would land at 12 + 50 * 0.87 = 55.5.
    const auto k = b1.getWidth() / b0.getWidth();
    const auto splitX = b1.getX() + (55.0f - b0.getX()) * k;
    const auto logoEnd = b1.getX() + (51.9f - b0.getX()) * k;
    const auto logoWidth = logoEnd - b1.getX();

    // The whole header shows the state of the options cell. Pressed is tested before hovered,
    // since a pressed cell is usually hovered too.
    const auto pressed = state.pressedCell == aboutCell;
    const auto hovered = state.hoveredCell == aboutCell;

    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The same path is filled twice, each time clipped to one side of the split, which gives
        // logo and word mark different paint without separate outlines.
        g.reduceClipRegion (integerClip (0.0f, 0.0f, splitX, 36.0f));
        // The gradient points are fractions of the fitted logo, so the colours stay on the same
        // parts of it whatever its size. The end point lies below the outline, at 1.407 of its
        // height.
        const auto gradient = linearGradient (mint, { b1.getX() + 0.148f * logoWidth, b1.getY() + 0.431f * b1.getHeight() },
                                              peach, { b1.getX() + 0.81f * logoWidth, b1.getY() + 1.407f * b1.getHeight() });
        fillWithGradientGlow (g, fitted, gradient, pressed ? 0.72f : (hovered ? 1.0f : 0.88f), 1.4f);
    }

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (integerClip (splitX, 0.0f, 600.0f - splitX, 36.0f));
        g.setColour (juce::Colour (0xff8396a3).withAlpha (pressed ? 0.55f : (hovered ? 0.9f : 0.74f)));
        g.fillPath (fitted);
    }
}

// An icon is its fill path plus the outline of its stroke path, glowing while lit.
void drawIcon (juce::Graphics& g, const juce::Path& strokePath, const juce::Path& fillPath, bool lit, juce::Colour colour)
{
    // Turning the stroke into a fillable outline lets line and solid parts share one shape, and so
    // one glow.
    juce::Path outline;
    juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, strokePath, {}, 1.0f);

    auto shape = fillPath;
    shape.addPath (outline);

    if (lit)
    {
        fillWithGlow (g, shape, colour, 2.2f);
    }
    else
    {
        g.setColour (colour);
        g.fillPath (shape);
    }
}

void drawCellsAndLamps (juce::Graphics& g, const DisplayState& state)
{
    const auto resetPressed = state.pressedCell == resetCell;

    if (resetPressed || state.hoveredCell == resetCell)
    {
        g.setColour (juce::Colours::white.withAlpha (resetPressed ? 0.1f : 0.055f));
        g.fillRoundedRectangle (resetCellArea, 4.0f);
    }

    {
        juce::Path arc;
        // Angles run clockwise from the top, so this is three quarters of a circle, from twelve
        // o'clock to nine. The arrow head sits at the top, around y 14.75, and points left, away
        // from the arc.
        arc.addCentredArc (519.0f, 19.75f, 5.0f, 5.0f, 0.0f, 0.0f, 4.712389f, true);
        juce::Path arrowHead;
        arrowHead.addTriangle (519.4f, 11.85f, 519.4f, 17.65f, 515.6f, 14.75f);

        // The flash blends from slate to blue: 0.25 gives a quarter of the way, and a press counts
        // as 1 whatever the flash. Hover matters only while neither is active.
        const auto lit = state.resetFlash > 0.0f || resetPressed;
        const auto colour = lit ? mutedSlate.interpolatedWith (accentBlue, juce::jmax (resetPressed ? 1.0f : 0.0f, state.resetFlash))
                                : (state.hoveredCell == resetCell ? lightSlate : mutedSlate);
        drawIcon (g, arc, arrowHead, lit, colour);
    }

    const auto unlitLamp = dimSlate.withAlpha (0.75f);

    {
        // Six upright strokes 2.8 units apart, each centred on y 19, form a small waveform.
        constexpr float barHeights[] { 3.0f, 8.0f, 12.0f, 6.0f, 10.0f, 4.0f };
        juce::Path bars;
        for (int i = 0; i < 6; ++i)
        {
            const auto x = 540.0f + 2.8f * (float) i;
            bars.startNewSubPath (x, 19.0f - barHeights[i] / 2.0f);
            bars.lineTo (x, 19.0f + barHeights[i] / 2.0f);
        }

        // Input must be active for either lamp; midiActive then chooses between them, so the two
        // are not lit together.
        const auto lit = state.inputActive && ! state.midiActive;
        drawIcon (g, bars, {}, lit, lit ? accentBlue : unlitLamp);
    }

    {
        juce::Path ring;
        // Runs from just past the bottom, clockwise over the top, to just short of the bottom,
        // leaving a gap of about 0.7 radians there like the notch of a MIDI socket.
        ring.addCentredArc (575.0f, 19.0f, 6.0f, 6.0f, 0.0f, 3.5f, 9.07f, true);
        juce::Path pins;
        for (int i = 0; i < 5; ++i)
        {
            // With y growing downwards, angles from pi to two pi cover the upper half, so the five
            // pins go from left over the top to right. The 0.85 is half a pin's width and centres
            // it; the 0.6 lowers the whole row slightly.
            const auto angle = (1.0f + 0.25f * (float) i) * juce::MathConstants<float>::pi;
            pins.addEllipse (575.0f + 3.5f * std::cos (angle) - 0.85f, 19.0f + 3.5f * std::sin (angle) - 0.85f + 0.6f, 1.7f, 1.7f);
        }

        const auto lit = state.inputActive && state.midiActive;
        drawIcon (g, ring, pins, lit, lit ? accentBlue : unlitLamp);
    }
}

// Eighteen segments stacked upwards in steps of 7 units. The level is limited first, then rounded:
// 0.5 lights 9, and 0.02 lights none. The two top segments are pale and light from a level of
// about 0.92.
void drawInputMeter (juce::Graphics& g, float meterLevel)
{
    constexpr int segments = 18;
    const auto level = juce::jlimit (0.0f, 1.0f, meterLevel);
    const auto litCount = juce::roundToInt (level * (float) segments);

    for (int i = 0; i < segments; ++i)
    {
        const auto y = 165.0f - 7.0f * (float) i;

        if (i < litCount)
        {
            const auto colour = i < 16 ? accentBlue : paleInk;
            g.setColour (colour.withAlpha (0.14f));
            // The halo goes down first; the solid segment then covers its middle, drawn by the
            // fill that lit and unlit segments share.
            g.fillRoundedRectangle (11.4f, y - 1.6f, 8.2f, 8.2f, 1.6f);
            g.setColour (colour);
        }
        else
        {
            g.setColour (unlitSegment);
        }

        g.fillRoundedRectangle (13.0f, y, 5.0f, 5.0f, 0.8f);
    }
}

void drawLabel (juce::Graphics& g, const Resources& resources, const juce::String& text, float x, float centreY, juce::Colour colour, bool rightAligned = false)
{
    // The qualified name reaches the namespace's own function, not this shorter one, which fixes
    // the regular typeface and the last argument.
    TunerView::drawLabel (g, resources.regular, text, x, centreY, colour, rightAligned, 1.0f);
}

// The second word of a heading stands after the first word's estimated, not measured, width.
void drawHeading (juce::Graphics& g, const Resources& resources, float x, const juce::String& first, juce::Colour firstColour, const juce::String& second, juce::Colour secondColour)
{
    drawLabel (g, resources, first, x, 49.0f, firstColour);
    drawLabel (g, resources, second, x + (float) estimateLabelWidth (first) + 9.0f, 49.0f, secondColour);
}

void drawHeadingsRow (juce::Graphics& g, const DisplayState& state, const Resources& resources)
{
    drawLabel (g, resources, "IN", 10.0f, 184.0f, mutedSlate);
    drawHeading (g, resources, 32.0f, "NOTE", mutedSlate, "NOW", accentBlue);
    drawHeading (g, resources, 218.0f, "CHORD", mutedSlate, "NOW", accentBlue);
    drawHeading (g, resources, 368.0f, "KEY", mutedSlate, "PASSAGE", lightSlate);
    drawLabel (g, resources, state.referenceLabel, 192.0f, 49.0f, dimSlate, true);

    // An overflow outranks activity in colour and also removes the halo of the dot.
    const auto statusColour = state.overflow ? paleInk : (state.inputActive ? inTuneGreen : mutedSlate);
    // The text is right-aligned at 584, so the dot's place follows from its estimated width: 60
    // units put the start at 524 and the dot from 514.5 to 517.5. Halo and dot share a centre 8
    // units left of the text.
    const auto textStart = 584.0f - (float) estimateLabelWidth (state.inputStatus);

    if (state.inputActive && ! state.overflow)
    {
        g.setColour (inTuneGreen.withAlpha (0.25f));
        g.fillEllipse (textStart - 11.5f, 45.5f, 7.0f, 7.0f);
    }

    g.setColour (statusColour);
    g.fillEllipse (textStart - 9.5f, 47.5f, 3.0f, 3.0f);
    drawLabel (g, resources, state.inputStatus, 584.0f, 49.0f, statusColour, true);
}

void drawWindowFrame (juce::Graphics& g)
{
    juce::Path brackets;
    // Each corner is one line of three points with arms 6 units long, traced along the window's
    // edges. A mitred joint keeps the bend sharp.
    const auto addCorner = [&brackets] (float x1, float y1, float x2, float y2, float x3, float y3)
    {
        brackets.startNewSubPath (x1, y1);
        brackets.lineTo (x2, y2);
        brackets.lineTo (x3, y3);
    };
    addCorner (25.0f, 66.0f, 25.0f, 60.0f, 31.0f, 60.0f);
    addCorner (585.0f, 60.0f, 591.0f, 60.0f, 591.0f, 66.0f);
    addCorner (25.0f, 161.0f, 25.0f, 167.0f, 31.0f, 167.0f);
    addCorner (585.0f, 167.0f, 591.0f, 167.0f, 591.0f, 161.0f);

    g.setColour (mint.withAlpha (0.5f));
    g.strokePath (brackets, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // These dividers separate the note, chord and key columns.
    g.fillRect (juce::Rectangle<float> (204.0f, 64.0f, 1.0f, 99.0f));
    g.fillRect (juce::Rectangle<float> (354.0f, 64.0f, 1.0f, 99.0f));
}

// Imitates a glow with plain rectangles: the widest and faintest first, then a narrower one, then
// the bar itself at full strength on top.
void drawGlowSegment (juce::Graphics& g, float x, float y, float height, juce::Colour colour)
{
    g.setColour (colour.withAlpha (0.1f));
    g.fillRoundedRectangle (x - 3.5f, y - 3.5f, 12.0f, height + 7.0f, 3.5f);
    g.setColour (colour.withAlpha (0.22f));
    g.fillRoundedRectangle (x - 1.6f, y - 1.6f, 8.2f, height + 3.2f, 2.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (x, y, 5.0f, height, 1.0f);
}

// Draws 21 segments from left to right, flat to sharp. With the deviation at 13, segment 13 glows,
// 11 and 12 take the note's colour, and the taller centre at 10 stays neutral. In tune there is no
// deviation, so only the centre glows.
void drawCentsMeter (juce::Graphics& g, const NoteReading& reading)
{
    constexpr int centre = 10;
    const auto deviation = reading.deviationSegment;

    for (int i = 0; i <= 20; ++i)
    {
        const auto x = 32.0f + 8.0f * (float) i;
        const auto isCentre = i == centre;
        const auto y = isCentre ? 136.0f : 139.0f;
        const auto height = isCentre ? 11.0f : 5.0f;

        if (isCentre && reading.inTune)
        {
            drawGlowSegment (g, x, y, height, inTuneGreen);
            continue;
        }

        if (i == deviation)
        {
            drawGlowSegment (g, x, y, height, reading.colour);
            continue;
        }

        // Both ends are excluded. Without the test for -1, segments 0 to 9 would count as between
        // and light up when there is no deviation.
        const auto between = deviation >= 0 && i > juce::jmin (centre, deviation) && i < juce::jmax (centre, deviation);
        g.setColour (between ? reading.colour : (isCentre ? juce::Colour (0x6be8eaec) : unlitSegment));
        g.fillRoundedRectangle (x, y, 5.0f, height, 1.0f);
    }
}

void drawNoteColumn (juce::Graphics& g, const DisplayState& state, const Resources& resources, const NoteReading& reading)
{
    if (state.heldName.isNotEmpty() && state.heldFade > 0.0f)
    {
        const auto heldAlpha = juce::jmin (1.0f, state.heldFade) * 0.62f;
        // Right-aligned text is built from the right: the octave comes first, and its returned
        // width moves the name left. Digits 14 units wide make the name end at 178. The fade is
        // capped at 1 and then scaled, so a held note stays dimmer than a current one.
        const auto digitsWidth = drawGlowText (g, resources.medium, state.heldOctaveText, 192.0f, 98.0f, 24.0f,
                                               octaveColour (state.heldOctave).withMultipliedAlpha (heldAlpha), true, 0.0f);
        drawGlowText (g, resources.medium, state.heldName, 192.0f - digitsWidth, 98.0f, 24.0f,
                      mutedSlate.withMultipliedAlpha (heldAlpha), true, 0.0f);
    }

    if (reading.hasNote)
    {
        const auto nameWidth = drawGlowText (g, resources.medium, state.noteName, 32.0f, 100.0f, 54.0f, paleInk, false, 0.0f);
        // Here the name comes first, and its measured width plus a gap of 4 places the octave.
        drawGlowText (g, resources.regular, state.octaveText, 32.0f + nameWidth + 4.0f, 110.0f, 22.0f, reading.colour, false, 0.0f);
    }
    else
    {
        drawPlaceholder (g, 32.0f, 106.0f);
    }

    drawCentsMeter (g, reading);

    // The labels line up with the meter: the first segment starts at 32, the centre one at 112,
    // and the last one ends at 197.
    drawLabel (g, resources, "-50", 32.0f, 155.0f, dimSlate);
    drawLabel (g, resources, "0", 112.0f, 155.0f, dimSlate);
    drawLabel (g, resources, "+50", 197.0f, 155.0f, dimSlate, true);

    // A note that does not come from audio has no tuning to show, so its status stays slate like
    // an empty one.
    const auto statusColour = reading.inTune ? inTuneGreen
                                             : (reading.hasNote && state.audioNote ? reading.colour : mutedSlate);
    drawLabel (g, resources, state.noteStatus, 32.0f, 184.0f, statusColour);
}

void drawChordColumn (juce::Graphics& g, const DisplayState& state, const Resources& resources, const NoteReading& reading)
{
    if (state.chordName.isEmpty())
        drawPlaceholder (g, 218.0f, 111.0f);
    else
        drawGlowText (g, resources.medium, state.chordName, 218.0f, 111.0f, 28.0f, paleInk, false, 88.0f);

    // The named note's octave comes first, then the reading's own. Octave 0 is a possible value,
    // so flags and an empty optional, not a special number, tell that neither is known.
    std::optional<juce::Colour> keyboardColour;
    if (reading.hasOctaveColour)
        keyboardColour = octaveColour (state.octave);
    else if (state.readingHasOctave)
        keyboardColour = octaveColour (state.readingOctave);

    drawKeyboard (g, { 320.0f, 72.0f, 22.0f, 84.0f }, state.pitchClassMask, state.chordRoot, keyboardColour);
}

void drawKeyColumn (juce::Graphics& g, const DisplayState& state, const Resources& resources)
{
    if (state.keyName.isEmpty())
        drawPlaceholder (g, 368.0f, 111.0f);
    else
        drawGlowText (g, resources.archivo, state.keyName, 368.0f, 111.0f, 28.0f, paleInk, false, 216.0f);
}

void drawStatusRow (juce::Graphics& g, const DisplayState& state, const Resources& resources)
{
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (juce::Rectangle<float> (26.0f, 172.0f, 564.0f, 1.0f));

    // These share the line at y 184 with the note's status, which drawNoteColumn writes itself
    // because its colour depends on the tuning.
    drawLabel (g, resources, state.chordStatus, 218.0f, 184.0f, mutedSlate);
    drawLabel (g, resources, state.keyAlso, 368.0f, 184.0f, mutedSlate);
    drawLabel (g, resources, state.keyQualifier, 584.0f, 184.0f, paleInk, true);
}

// Runs last, so its shading also lies over text and lamps. The rounded clip keeps the layers out
// of the face's corners, and the saved state removes it again.
void drawGlass (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path faceShape;
    faceShape.addRoundedRectangle (faceArea, 6.0f);
    g.reduceClipRegion (faceShape);

    g.setColour (juce::Colours::black.withAlpha (0.1f));
    g.fillPath (faceScanlines());

    const juce::Colour sheen (0xffb2d9ec);
    g.setGradientFill (linearGradient (sheen.withAlpha (0.065f), { 0.0f, 0.0f }, juce::Colours::transparentBlack, { 370.0f, 190.0f },
                                       { { 0.42, sheen.withAlpha (0.018f) } }));
    g.fillRoundedRectangle (faceArea, 6.0f);

    // A slanted strip of light, 92 units wide and shifted 30 to the left on its way down. Its
    // gradient runs nearly at right angles to the long sides and is transparent at both ends, so
    // the strip has soft edges.
    juce::Path band;
    band.startNewSubPath (354.0f, 0.0f);
    band.lineTo (446.0f, 0.0f);
    band.lineTo (416.0f, 200.0f);
    band.lineTo (324.0f, 200.0f);
    band.closeSubPath();
    const juce::Colour bandLight (0xffc5e1ee);
    g.setGradientFill (linearGradient (juce::Colours::transparentBlack, { 339.0f, 0.0f }, juce::Colours::transparentBlack, { 431.0f, 14.0f },
                                       { { 0.16, bandLight.withAlpha (0.006f) },
                                         { 0.4, bandLight.withAlpha (0.018f) },
                                         { 0.76, bandLight.withAlpha (0.012f) } }));
    g.fillPath (band);

    // A thin bright rim that fades to the right, followed by a dark line just inside it, gives the
    // glass its edge.
    g.setGradientFill (linearGradient (juce::Colour (0xffa6d5df).withAlpha (0.44f), { 20.0f, 1.0f },
                                       juce::Colour (0xffd6ffb7).withAlpha (0.04f), { 590.0f, 1.0f }));
    g.drawRoundedRectangle (0.8f, 0.8f, 598.4f, 198.4f, 6.0f, 0.8f);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (2.0f, 2.0f, 596.0f, 196.0f, 5.0f, 1.5f);

    g.setGradientFill (linearGradient (juce::Colours::transparentBlack, { 12.0f, 3.0f }, juce::Colours::transparentBlack, { 588.0f, 3.0f },
                                       { { 0.18, juce::Colour (0xffcce9f3).withAlpha (0.22f) },
                                         { 0.62, juce::Colour (0xffe6f5ff).withAlpha (0.62f) },
                                         { 0.85, juce::Colour (0xffcce9f3).withAlpha (0.25f) } }));
    g.fillRoundedRectangle (12.0f, 3.0f, 576.0f, 0.55f, 0.275f);

    g.setGradientFill (linearGradient (juce::Colours::transparentBlack, { 0.0f, 184.0f }, juce::Colours::black.withAlpha (0.4f), { 0.0f, 200.0f }));
    g.fillRect (juce::Rectangle<float> (0.0f, 184.0f, 600.0f, 16.0f));

    {
        // The nested state narrows the clip to the bottom 7 units, so of the full outline drawn
        // below only the lower edge and its corners appear. The wider clip returns at the end of
        // this block.
        const juce::Graphics::ScopedSaveState bottomRim (g);
        g.reduceClipRegion (integerClip (0.0f, 193.0f, 600.0f, 7.0f));
        const juce::Colour rimBlue (0xff62bbd7);
        const juce::Colour rimLime (0xffd6ffb7);
        g.setGradientFill (linearGradient (rimBlue.withAlpha (0.0f), { 0.0f, 200.0f }, rimLime.withAlpha (0.0f), { 600.0f, 200.0f },
                                           { { 0.1, rimBlue.withAlpha (0.3f) },
                                             { 0.55, juce::Colour (0xff8fd3d0).withAlpha (0.18f) },
                                             { 0.92, rimLime.withAlpha (0.06f) } }));
        g.drawRoundedRectangle (1.2f, 1.2f, 597.6f, 197.6f, 5.6f, 0.8f);
    }
}
} // namespace

void draw (juce::Graphics& g, const DisplayState& state, const Resources& resources)
{
    // Built once and shared by every later call, as these paths do not depend on the state.
    static const juce::Path windowScanlines = buildWindowScanlines();
    static const juce::Path windowDotGrid = buildWindowDotGrid();

    // Derived once, so that the note column and the keyboard agree on the colour.
    const NoteReading reading (state);

    drawFaceBase (g);
    drawWindow (g, windowScanlines, windowDotGrid);
    drawHeader (g, state, resources.headerOutline);

    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillRect (juce::Rectangle<float> (12.0f, 36.0f, 576.0f, 1.0f));

    drawCellsAndLamps (g, state);
    drawInputMeter (g, state.meterLevel);
    drawHeadingsRow (g, state, resources);
    drawWindowFrame (g);
    drawNoteColumn (g, state, resources, reading);
    drawChordColumn (g, state, resources, reading);
    drawKeyColumn (g, state, resources);
    drawStatusRow (g, state, resources);
    drawGlass (g);
}
void drawAtWidth (juce::Graphics& g, int width, const DisplayState& state, const Resources& resources)
{
    // Filled first, because the rounded face leaves its corners uncovered.
    g.fillAll (backdrop);
    // One factor serves both directions, so the height follows the width: for a face 600 units
    // wide, 900 pixels give a scale of 1.5. The transform stays on the graphics context after the
    // call, so later drawing by the caller is scaled too unless it saves and restores the state.
    g.addTransform (juce::AffineTransform::scale ((float) width / faceWidth));
    draw (g, state, resources);
}
} // namespace TunerView
