/*
 * Checks the options window from outside: where it opens, what closes or merely hides it, and what
 * the X server really shows. Each test opens the window through the fixture, then lets the message
 * loop run wherever the result depends on events from the X server or on posted messages.
 * Lifetimes are watched through safe pointers, and the last test saves captures of the display and
 * counts coloured pixels in them.
 */
#include "OptionsWindowFixture.h"

namespace
{
juce::Point<int> centreOnScreen (const juce::Component& c)
{
    return c.getScreenBounds().getCentre();
}

TEST_F (OptionsWindowFixture, OpensShownOnTheDesktopCentredOverTheGivenComponent)
{
    openWindow();

    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "Tuner Options");
    EXPECT_EQ (window->getBackgroundColour(), TunerView::optionsBackground);
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_FALSE (window->isResizable());
    EXPECT_FLOAT_EQ (static_cast<juce::Component&> (*window).getDesktopScaleFactor(), 1.0f);

    // The window is exactly its panel, 420 wide.
    EXPECT_EQ (window->getContentComponent()->getBounds(), juce::Rectangle<int> (0, 0, 420, OptionsPanel::baseHeight));
    EXPECT_EQ (window->getWidth(), 420);
    EXPECT_EQ (window->getHeight(), OptionsPanel::baseHeight);

    // Centred over the parent: (300 + 600 / 2, 200 + 200 / 2).
    EXPECT_EQ (centreOnScreen (parent), juce::Point<int> (600, 300));
    EXPECT_EQ (centreOnScreen (*window), juce::Point<int> (600, 300));

    // The X server agrees on where the window is.
    runMessageLoopFor (200);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    // The left edge is 600 - 420 / 2 = 390. The top of 190 is 300 - 220 / 2, so it fits a base
    // height of 220 and has to change along with it.
    EXPECT_EQ (peer->getBounds(), juce::Rectangle<int> (390, 190, 420, OptionsPanel::baseHeight));
}

TEST_F (OptionsWindowFixture, CentresOverTheComponentWhereverItIs)
{
    parent.setBounds (50, 600, 450, 150);
    openWindow();
    // The parent's centre is (50 + 450 / 2, 600 + 150 / 2).
    EXPECT_EQ (centreOnScreen (*window), juce::Point<int> (275, 675));
}

TEST_F (OptionsWindowFixture, TheCloseButtonOnlyHidesTheWindow)
{
    openWindow();
    runMessageLoopFor (100);
    // A safe pointer turns null when its component is deleted, so it can tell hiding from
    // destroying without touching freed memory.
    const juce::Component::SafePointer<juce::Component> content { window->getContentComponent() };

    // What the peer does when the window manager's close button asks the window to close.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleUserClosingWindow();

    EXPECT_FALSE (window->isVisible());
    ASSERT_NE (content.getComponent(), nullptr);
    EXPECT_TRUE (panel().isTimerRunning());

    // Called directly, as a close button component would.
    window->setVisible (true);
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    EXPECT_NE (content.getComponent(), nullptr);
}

TEST_F (OptionsWindowFixture, TheEscapeKeyOnlyHidesTheWindow)
{
    openWindow();
    // Key events go to whatever holds the focus, so sending Escape earlier could miss the window.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return window->hasKeyboardFocus (true); }, 2000))
        << "the shown window did not get the keyboard focus";
    const juce::Component::SafePointer<juce::Component> content { window->getContentComponent() };

    ASSERT_TRUE (runXdotool ({ "key", "Escape" }));
    EXPECT_TRUE (runMessageLoopUntil ([this] { return ! window->isVisible(); }, 2000));

    ASSERT_NE (content.getComponent(), nullptr);
    EXPECT_TRUE (panel().isTimerRunning());
}

TEST_F (OptionsWindowFixture, OtherKeysLeaveTheWindowShown)
{
    openWindow();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return window->hasKeyboardFocus (true); }, 2000));

    ASSERT_TRUE (runXdotool ({ "key", "a", "Return", "space" }));
    // There is no event to wait for when nothing should happen. The loop still has to run, or the
    // keys would never be dispatched and the check would pass without testing anything.
    runMessageLoopFor (300);
    EXPECT_TRUE (window->isVisible());
}

TEST_F (OptionsWindowFixture, DestroyingTheWindowDestroysItsPanelShownOrHidden)
{
    for (const bool hideFirst : { false, true })
    {
        SCOPED_TRACE (hideFirst ? "hidden" : "shown");
        openWindow();
        const juce::Component::SafePointer<juce::Component> content { window->getContentComponent() };
        ASSERT_NE (dynamic_cast<OptionsPanel*> (content.getComponent()), nullptr);

        if (hideFirst)
            window->closeButtonPressed();

        window.reset();
        EXPECT_EQ (content.getComponent(), nullptr);
    }
}

TEST_F (OptionsWindowFixture, ANewWindowOpensCentredAgainAfterTheOldOneWasMovedAndClosed)
{
    openWindow();
    window->setTopLeftPosition (20, 20);
    window->closeButtonPressed();

    // The new window is built before the assignment destroys the old, hidden one, so both exist
    // for a moment.
    openWindow();
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (centreOnScreen (*window), juce::Point<int> (600, 300));
}

// What the X server shows of the window, saved as a PNG in the build folder.
juce::Image captureFromTheDisplay (OptionsWindow& window, const char* fileName)
{
    const auto folder = juce::File (TUNER_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    // An image left by an earlier run must not be loaded as if it were this capture.
    file.deleteFile();
    // On X11 the native handle is the window's id, which import takes as a number. The window
    // needs a peer here, so it must be on the desktop.
    const auto windowId = juce::String ((juce::int64) (juce::pointer_sized_int) window.getPeer()->getNativeHandle());

    juce::ChildProcess import;
    if (! import.start (juce::StringArray { "import", "-window", windowId, file.getFullPathName() }))
        return {};

    const auto output = import.readAllProcessOutput();
    if (! import.waitForProcessToFinish (20000) || import.getExitCode() != 0)
    {
        ADD_FAILURE() << "import: " << output;
        return {};
    }

    return juce::ImageFileFormat::loadFrom (file);
}

// Counts exact matches only, so antialiased edge pixels blended with the background are left out.
// The right and bottom edges of the area are exclusive.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;
    return count;
}

TEST_F (OptionsWindowFixture, ScreenshotsFromTheVirtualDisplay)
{
    const auto background = TunerView::optionsBackground;
    openWindow();
    runMessageLoopFor (300);

    const auto shown = captureFromTheDisplay (*window, "options-window.png");
    ASSERT_TRUE (shown.isValid());
    EXPECT_EQ (shown.getBounds(), juce::Rectangle<int> (0, 0, 420, OptionsPanel::baseHeight));
    EXPECT_EQ (shown.getPixelAt (5, 5), background);
    EXPECT_EQ (shown.getPixelAt (200, 130), juce::Colour (0xff343a3d));
    // The radio's bounds are relative to its parent, so they serve as an image area only while
    // that parent fills the capture from its top left corner. Equal counts mean no mint pixel lies
    // outside the radio.
    EXPECT_EQ (countPixels (shown, shown.getBounds(), mint), countPixels (shown, panel().c3Radio.getBounds(), mint))
        << "mint shows only in the tick of the C3 radio";
    EXPECT_GT (countPixels (shown, panel().c3Radio.getBounds(), mint), 5);

    // A save that fails: the grown window shows the message in mint in its new bottom strip.
    ASSERT_TRUE (home.folder().getChildFile (".config").replaceWithText ("a file where the folder should be"));
    // triggerClick only posts a message, so the click takes effect once the loop below runs. The
    // notice is expected even though the save fails, and the further 300 ms leave time for the
    // resize and repaint to reach the display.
    panel().c4Radio.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return notices == 1; }, 2000));
    runMessageLoopFor (300);

    const auto failed = captureFromTheDisplay (*window, "options-window-save-failed.png");
    ASSERT_TRUE (failed.isValid());
    EXPECT_EQ (failed.getBounds(), juce::Rectangle<int> (0, 0, 420, OptionsPanel::baseHeight + 48));
    const juce::Rectangle<int> newStrip { 0, OptionsPanel::baseHeight, 420, 48 };
    EXPECT_GT (countPixels (failed, newStrip, mint), 20);
    // Row 47 is the last of the 48 added rows. This point and the next lie near opposite corners
    // of the strip, so a strip left partly unpainted shows up.
    EXPECT_EQ (failed.getPixelAt (5, OptionsPanel::baseHeight + 47), background);
    EXPECT_EQ (failed.getPixelAt (410, OptionsPanel::baseHeight + 1), background);
}
} // namespace
