/*
 * Checks the colours, button drawing and text editor drawing of a look and feel built from one
 * accent colour. Expected accent shades come from a separate HSV calculation in this code, and the
 * fixed colours are written out as constants. The drawing tests put a component into a wanted
 * state, render it into an image and compare chosen pixels for outline, face and corners. Keyboard
 * focus is part of that state, so those tests place the component in a window on the X display
 * first.
 */
#include "JuceCompat.h"
#include "PresetDialogLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
// These values are repeated here instead of being read from the look and feel, so a change on
// either side makes a test fail. The pressed face and the editor background are equal but are
// checked separately.
const juce::Colour mint { 0xff7ae7c7 };
const juce::Colour restingFace { 0xff222729 };
const juce::Colour hoveredFace { 0xff2a3033 };
const juce::Colour pressedFace { 0xff15191b };
const juce::Colour buttonOutline { 0xff454c50 };
const juce::Colour editorBackground { 0xff15191b };
const juce::Colour editorOutline { 0xff4a5053 };

// Textbook RGB -> HSV -> RGB, with saturation and value scaled in between.
juce::Colour scaleSaturationAndValue (juce::Colour c, double saturationFactor, double valueFactor)
{
    const double r = c.getRed() / 255.0, g = c.getGreen() / 255.0, b = c.getBlue() / 255.0;
    const double high = std::max ({ r, g, b }), low = std::min ({ r, g, b }), range = high - low;

    double hue = 0.0;
    // A grey has no range and would divide by zero, so its hue stays 0. Its saturation is 0 too,
    // so the hue has no effect on the result.
    if (range > 0.0)
    {
        // Comparing doubles exactly works because high is a copy of one of the three channels.
        if (high == r)
            hue = std::fmod ((g - b) / range, 6.0);
        else if (high == g)
            hue = (b - r) / range + 2.0;
        else
            hue = (r - g) / range + 4.0;
    }
    // Happens when red is highest and blue exceeds green. For (255, 0, 128) the hue is -0.5, which
    // becomes 5.5 and falls in the last sector.
    if (hue < 0.0)
        hue += 6.0;

    const double value = std::min (1.0, high * valueFactor);
    // Black has no saturation to divide out. The limits of 1.0 here and on value keep toByte
    // within 0 to 255.
    const double saturation = std::min (1.0, (high > 0.0 ? range / high : 0.0) * saturationFactor);

    const double chroma = value * saturation;
    const double second = chroma * (1.0 - std::abs (std::fmod (hue, 2.0) - 1.0));
    // Added to each channel, this makes the largest equal value and the smallest equal value minus
    // chroma.
    const double base = value - chroma;
    double rgb[3] {};
    switch ((int) hue)
    {
        case 0: rgb[0] = chroma; rgb[1] = second; break;
        case 1: rgb[0] = second; rgb[1] = chroma; break;
        case 2: rgb[1] = chroma; rgb[2] = second; break;
        case 3: rgb[1] = second; rgb[2] = chroma; break;
        case 4: rgb[0] = second; rgb[2] = chroma; break;
        default: rgb[0] = chroma; rgb[2] = second; break;
    }

    // Rounds to the nearest byte. Code that cuts or rounds at another step can differ by one,
    // which closeTo allows by default.
    const auto toByte = [base] (double channel) { return (juce::uint8) std::lround ((channel + base) * 255.0); };
    return juce::Colour (toByte (rgb[0]), toByte (rgb[1]), toByte (rgb[2]), c.getAlpha());
}

::testing::AssertionResult closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    // The tolerance holds for each channel on its own, alpha included, and 0 asks for an exact
    // match.
    const auto near = [tolerance] (int a, int e) { return std::abs (a - e) <= tolerance; };
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got 0x" << actual.toDisplayString (true) << ", expected 0x"
                                         << expected.toDisplayString (true);
}

// A real window on the X display: components in it take the keyboard focus as in the options window.
class DesktopWindow : public juce::Component
{
public:
    DesktopWindow()
    {
        setBounds (100, 100, 300, 200);
        addToDesktop (0);
        setVisible (true);
    }
};

juce::Image snapshot (juce::Component& component)
{
    // Renders the component at scale 1, so one pixel is one unit and checks can use component
    // coordinates. Pixels that a non-opaque component leaves unpainted stay transparent, which the
    // corner checks rely on.
    return component.createComponentSnapshot (component.getLocalBounds(), false, 1.0f);
}

// Width and height of the area whose pixels differ from the face, inside the outline.
juce::Point<int> inkExtent (const juce::Image& image, juce::Colour face)
{
    // Stays unset until a pixel differs, so an image without ink gives (0, 0). Pixels at (10, 8)
    // and (40, 16) give a width of 31 and a height of 9. The two pixels skipped at each edge keep
    // the outline from counting as ink, and the tolerance of 8 ignores faint antialiasing.
    std::optional<juce::Rectangle<int>> ink;
    for (int y = 2; y < image.getHeight() - 2; ++y)
        for (int x = 2; x < image.getWidth() - 2; ++x)
            if (! closeTo (image.getPixelAt (x, y), face, 8))
                ink = ink.has_value() ? ink->getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);

    return ink.has_value() ? juce::Point<int> (ink->getWidth(), ink->getHeight()) : juce::Point<int>();
}

class LookAndFeelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "these tests need an X display: run them through scripts/with-xvfb.sh";
    }

    ormid::PresetDialogLookAndFeel lookAndFeel { mint };
};

TEST_F (LookAndFeelFixture, DerivesItsColoursFromTheAccent)
{
    EXPECT_TRUE (closeTo (lookAndFeel.focusOutlineColour, scaleSaturationAndValue (mint, 0.75, 0.72)));
    EXPECT_TRUE (closeTo (lookAndFeel.editorFocusOutlineColour, scaleSaturationAndValue (mint, 0.85, 0.62)));
    EXPECT_TRUE (closeTo (lookAndFeel.highlightColour, scaleSaturationAndValue (mint, 0.7, 0.38)));
    // 255 - (255 - c) / 1.25, cut toward zero: 255 - 106.4, 255 - 19.2, 255 - 44.8.
    EXPECT_EQ (lookAndFeel.caretColour, juce::Colour (148, 235, 210));

    // Hue and alpha are kept: a translucent red stays red and keeps its alpha.
    const juce::Colour translucentRed { 0x80ff0000 };
    // Red has hue 0, so green and blue stay equal after scaling: the expected colour is (184, 46,
    // 46), with alpha 0x80 carried over unchanged.
    const ormid::PresetDialogLookAndFeel red { translucentRed };
    EXPECT_TRUE (closeTo (red.focusOutlineColour, scaleSaturationAndValue (translucentRed, 0.75, 0.72)));
    EXPECT_EQ (red.focusOutlineColour.getAlpha(), 0x80);
}

TEST_F (LookAndFeelFixture, SetsItsColourTable)
{
    struct Entry
    {
        int colourId;
        juce::Colour colour;
    };
    // The three accent shades are compared with the look and feel's own fields, so this test
    // covers only their place in the table. Their values are checked in the test above.
    const std::vector<Entry> table {
        { juce::TextEditor::backgroundColourId, editorBackground },
        { juce::TextEditor::textColourId, juce::Colour (0xffd5d8da) },
        { juce::TextEditor::outlineColourId, editorOutline },
        { juce::TextEditor::focusedOutlineColourId, lookAndFeel.editorFocusOutlineColour },
        { juce::TextEditor::highlightColourId, lookAndFeel.highlightColour },
        { juce::CaretComponent::caretColourId, lookAndFeel.caretColour },
        { juce::TextButton::textColourOffId, juce::Colour (0xffbfc5c8) },
    };

    for (const auto& entry : table)
        EXPECT_EQ (lookAndFeel.findColour (entry.colourId), entry.colour) << std::hex << entry.colourId;

    // Everything else stays LookAndFeel_V4's dark scheme.
    const juce::LookAndFeel_V4 plain;
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), plain.findColour (juce::TextButton::buttonColourId));
    EXPECT_EQ (lookAndFeel.findColour (juce::ToggleButton::textColourId), plain.findColour (juce::ToggleButton::textColourId));
}

struct ButtonCase
{
    const char* name;
    juce::Button::ButtonState state;
    bool focused;
    // Gives the button red and blue face colours and toggles it on. The expected face stays the
    // same, as drawing has to ignore all of this.
    bool ownColours;
    juce::Colour face;
    bool focusOutline;
};

TEST_F (LookAndFeelFixture, TextButtonFacesAndOutlinesIgnoreTheButtonsColours)
{
    const std::vector<ButtonCase> cases {
        { "at rest", juce::Button::buttonNormal, false, false, restingFace, false },
        { "under the mouse", juce::Button::buttonOver, false, false, hoveredFace, false },
        { "pressed", juce::Button::buttonDown, false, false, pressedFace, false },
        { "focused at rest", juce::Button::buttonNormal, true, false, restingFace, true },
        { "focused under the mouse", juce::Button::buttonOver, true, false, hoveredFace, true },
        { "focused and pressed", juce::Button::buttonDown, true, false, pressedFace, true },
        { "red and toggled on, at rest", juce::Button::buttonNormal, false, true, restingFace, false },
        { "red and toggled on, pressed and focused", juce::Button::buttonDown, true, true, pressedFace, true },
    };

    const auto expectedFocusOutline = scaleSaturationAndValue (mint, 0.75, 0.72);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new window and button for each case, so focus, state and colours do not carry over.
        DesktopWindow window;
        juce::TextButton button { "Check for updates" };
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (20, 20, 190, 30);
        window.addAndMakeVisible (button);

        if (c.ownColours)
        {
            button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::blue);
            button.setClickingTogglesState (true);
            button.setToggleState (true, juce::dontSendNotification);
        }

        if (c.focused)
        {
            // Focus can only be taken by a component that is showing, so the button has to be in
            // the visible window by now. The assertion stops the test if the focus did not arrive,
            // as the outline check would then mislead.
            button.grabKeyboardFocus();
            ASSERT_TRUE (button.hasKeyboardFocus (false));
        }

        // Set right before the snapshot, with no message loop in between, so real pointer events
        // cannot change the state first.
        button.setState (c.state);
        const auto image = snapshot (button);
        const auto outline = c.focusOutline ? expectedFocusOutline : buttonOutline;
        const int w = image.getWidth(), h = image.getHeight();

        // The outline stroke covers the outermost pixel rows and columns; the face lies within.
        for (const auto& p : { juce::Point<int> (w / 2, 0), juce::Point<int> (w / 2, h - 1), juce::Point<int> (0, h / 2),
                               juce::Point<int> (w - 1, h / 2) })
            EXPECT_TRUE (closeTo (image.getPixelAt (p.x, p.y), outline, 2)) << "outline at " << p.x << "," << p.y;

        // These points lie just inside the outline and clear of the centred text. Nothing is
        // blended there, so the face must match exactly.
        for (const auto& p : { juce::Point<int> (3, h / 2), juce::Point<int> (w - 4, h / 2), juce::Point<int> (w / 2, 1),
                               juce::Point<int> (w / 2, h - 2) })
            EXPECT_TRUE (closeTo (image.getPixelAt (p.x, p.y), c.face, 0)) << "face at " << p.x << "," << p.y;

        // Rounded corners: the corner pixel lies outside the 3-unit rounding.
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128);

        // JUCE expects that no component still refers to a look and feel when that is destroyed.
        button.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelFixture, TextButtonTextIsTwelveHighWhateverTheButtonHeight)
{
    const juce::String text { "HHHHHHHH" };
    juce::TextButton button { text };
    button.setLookAndFeel (&lookAndFeel);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 30).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 100).getHeight(), 12.0f);
    EXPECT_FALSE (lookAndFeel.getTextButtonFont (button, 100).isBold());

    // On pixels: the drawn text is as wide and as tall as with a 12-high font, not the base's 16.
    const auto referenceInk = [&text] (float fontHeight)
    {
        juce::Image image (juce::Image::ARGB, 190, 40, true);
        juce::Graphics g (image);
        g.fillAll (restingFace);
        g.setColour (juce::Colour (0xffbfc5c8));
        g.setFont (compat::FontOptions().withHeight (fontHeight).toFont());
        g.drawText (text, image.getBounds(), juce::Justification::centred);
        return inkExtent (image, restingFace);
    };
    const auto twelve = referenceInk (12.0f);
    ASSERT_GT (twelve.y, 0);
    // Shows that the comparison can tell the fonts apart: if 16-high text were about as wide as
    // 12-high text, the tolerance of one pixel below would prove nothing.
    ASSERT_GT (referenceInk (16.0f).x - twelve.x, 10);

    for (const int height : { 30, 100 })
    {
        SCOPED_TRACE (height);
        button.setSize (190, height);
        // The button is in no window here, so it is drawn unfocused and at rest, and the resting
        // face is the right colour to compare with.
        const auto drawn = inkExtent (snapshot (button), restingFace);
        EXPECT_NEAR (drawn.x, twelve.x, 1);
        EXPECT_NEAR (drawn.y, twelve.y, 1);
    }

    button.setLookAndFeel (nullptr);
}

struct EditorCase
{
    const char* name;
    // Unset means that the editor sets no background itself and should show the look and feel's.
    std::optional<juce::Colour> ownBackground;
    bool focused;
};

TEST_F (LookAndFeelFixture, TextEditorBackgroundAndOutlineFollowItsColourAndFocus)
{
    const juce::Colour ownBackground { 0xff203040 };
    const std::vector<EditorCase> cases {
        { "plain", {}, false },
        { "plain, focused", {}, true },
        { "own background", ownBackground, false },
        { "own background, focused", ownBackground, true },
    };

    // The factors differ from those of the button outline: mint gives about (86, 143, 126) here
    // and (107, 166, 149) there, so a mix-up exceeds the tolerance of 2.
    const auto expectedFocusOutline = scaleSaturationAndValue (mint, 0.85, 0.62);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DesktopWindow window;
        // Set on the window only. The editor has no look and feel of its own and finds this one
        // through its parent.
        window.setLookAndFeel (&lookAndFeel);
        juce::TextEditor editor;
        editor.setBounds (10, 10, 200, 30);
        window.addAndMakeVisible (editor);
        if (c.ownBackground.has_value())
            editor.setColour (juce::TextEditor::backgroundColourId, *c.ownBackground);

        // A colour on the parent is not inherited.
        window.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
        // Red matches none of the expected colours, so a lookup through the parent would fail the
        // pixel checks. The parent's background is set only when the editor has none of its own,
        // since an own colour would win and hide such a lookup.
        window.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
        if (! c.ownBackground.has_value())
            window.setColour (juce::TextEditor::backgroundColourId, juce::Colours::red);

        if (c.focused)
        {
            editor.grabKeyboardFocus();
            ASSERT_TRUE (editor.hasKeyboardFocus (false));
        }
        else
        {
            // Passing true counts child components as well, so the focus may not sit anywhere
            // inside the editor.
            ASSERT_FALSE (editor.hasKeyboardFocus (true));
        }

        const auto image = snapshot (editor);
        const int w = image.getWidth(), h = image.getHeight();
        const auto outline = c.focused ? expectedFocusOutline : editorOutline;
        const auto background = c.ownBackground.value_or (editorBackground);

        for (const auto& p : { juce::Point<int> (w / 2, 0), juce::Point<int> (w / 2, h - 1), juce::Point<int> (0, h / 2),
                               juce::Point<int> (w - 1, h / 2) })
            EXPECT_TRUE (closeTo (image.getPixelAt (p.x, p.y), outline, 2)) << "outline at " << p.x << "," << p.y;

        // Inside the one-pixel outline, away from the caret at the left.
        for (const auto& p : { juce::Point<int> (w / 2, 1), juce::Point<int> (w / 2, h / 2), juce::Point<int> (w - 2, h / 2) })
            EXPECT_TRUE (closeTo (image.getPixelAt (p.x, p.y), background, 0)) << "background at " << p.x << "," << p.y;

        // The outline is rounded here too, which leaves the corner pixel mostly transparent.
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128);

        window.setLookAndFeel (nullptr);
    }
}
} // namespace
