/*
 * Clicks the about cell of an editor held in a larger frame and checks the options window that
 * appears: its place, its contents, that there is only one, and that it goes away with the editor.
 * Each test opens the frame with openInFrame, clicks through the window peers and fetches the
 * window with theOnlyOptionsWindow, which compares JUCE's list of windows with the editor's own
 * pointer. Focus, closing and painting arrive through the message loop, so the tests run it until
 * the effect shows or a time limit passes.
 */
#include "OptionsWindowFixture.h"
#include "TunerEditorFixture.h"

#include <vector>

namespace
{
using namespace windowtest;

std::vector<OptionsWindow*> optionsWindowsOnScreen()
{
    // Hidden windows are in this list too, so an options window that was closed but is still owned
    // is found as well.
    std::vector<OptionsWindow*> found;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<OptionsWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            found.push_back (window);
    return found;
}

OptionsPanel& panelOf (OptionsWindow& window)
{
    auto* panel = dynamic_cast<OptionsPanel*> (window.getContentComponent());
    EXPECT_NE (panel, nullptr);
    return *panel;
}

// A press and release at the middle of a component, through the peer of its window.
void clickThroughItsWindow (juce::Component& target)
{
    auto* peer = target.getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer takes positions relative to its own component, so the target's centre is converted
    // to that one, however deeply the target is nested.
    const auto position = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();

    // The first event has no button down and only brings the pointer onto the target; the press
    // and the release follow.
    for (const bool down : { false, true, false })
        sendMouseEvent (*peer, position, down);
}

// Desktop windows are listed back to front.
int desktopPlaceOf (const juce::Component& c)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) == &c)
            return i;
    // Stands for a component that is not on the desktop; it sorts behind each one that is.
    return -1;
}

// The editor inside a larger window, as a host's frame or the standalone window holds it: the
// options window belongs over that window, not over the editor alone.
class EditorOptions : public EditorFixture
{
protected:
    void TearDown() override
    {
        // The base class tears down first, so the list is read when the editor should be gone.
        EditorFixture::TearDown();
        EXPECT_TRUE (optionsWindowsOnScreen().empty()) << "an options window outlived its editor";
    }

    TunerEditor& openInFrame()
    {
        auto& e = openEditor();
        // Far outside the frame, which ends at (1000, 550), so the real pointer does not hover
        // over the editor.
        juce::Desktop::setMousePosition ({ 1590, 990 });
        frame.setBounds (frameBounds);
        frame.addAndMakeVisible (e);
        // The offset keeps the editor's origin apart from the frame's, so the two cannot be
        // mistaken for one another.
        e.setTopLeftPosition (20, 20);
        frame.addToDesktop (0);
        frame.setVisible (true);
        frame.toFront (true);
        runMessageLoopFor (300);
        // Shows that the editor sits in the frame's window and has none of its own; otherwise the
        // centring checks would measure against the wrong window.
        EXPECT_EQ (e.getTopLevelComponent(), &frame);
        EXPECT_NE (e.getPeer(), nullptr);
        return e;
    }

    OptionsWindow& theOnlyOptionsWindow()
    {
        const auto windows = optionsWindowsOnScreen();
        EXPECT_EQ (windows.size(), 1u);
        EXPECT_NE (editor->optionsWindow, nullptr);
        // An empty list counts as null here, because front() must not be called on an empty
        // vector.
        EXPECT_EQ (windows.empty() ? nullptr : windows.front(), editor->optionsWindow.get());
        return *editor->optionsWindow;
    }

    void expectCentredOverTheFrame (const OptionsWindow& window) const
    {
        // Its own size around the middle of the frame, (200 + 800 / 2, 250 + 300 / 2).
        const juce::Point<int> middle { 600, 400 };
        // A width of 420 puts the left edge at 600 - 210 = 390.
        EXPECT_EQ (window.getScreenBounds(),
                   juce::Rectangle<int> (middle.x - window.getWidth() / 2, middle.y - window.getHeight() / 2,
                                         window.getWidth(), window.getHeight()));
        EXPECT_EQ (window.getWidth(), 420);
    }

    const juce::Rectangle<int> frameBounds { 200, 250, 800, 300 };
    juce::Component frame;
};

TEST_F (EditorOptions, TheAboutCellOpensOneWindowCentredOverTheTopLevelWindowWithTheStoredNaming)
{
    struct Case
    {
        const char* stored;
        bool c4On;
    };
    // No file must look the same as a stored C3. That case comes first, because the loop writes
    // the file for the later cases and does not remove it itself.
    const Case cases[] { { nullptr, false }, { "C3", false }, { "C4", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored == nullptr ? "no settings file" : c.stored);
        // Written before the editor opens, so the stored naming is in place from the start.
        if (c.stored != nullptr)
            writeMiddleC (c.stored);

        auto& e = openInFrame();
        ASSERT_EQ (e.optionsWindow, nullptr);
        ASSERT_TRUE (optionsWindowsOnScreen().empty());

        clickThroughItsWindow (e.aboutCell);

        auto& window = theOnlyOptionsWindow();
        EXPECT_TRUE (window.isOnDesktop());
        EXPECT_TRUE (window.isVisible());
        expectCentredOverTheFrame (window);

        auto& panel = panelOf (window);
        EXPECT_EQ (panel.versionLabel.getText(), "Version " JucePlugin_VersionString);
        EXPECT_EQ (panel.c4Radio.getToggleState(), c.c4On);
        EXPECT_EQ (panel.c3Radio.getToggleState(), ! c.c4On);
        EXPECT_EQ (panel.c4Radio.findColour (juce::ToggleButton::tickColourId), mint);
        EXPECT_TRUE (panel.messageLabel.getText().isEmpty());

        // The next round starts by asserting that no options window is left, so this one has to go
        // with its editor here.
        closeEditor();
    }
}

TEST_F (EditorOptions, AClickWhileTheWindowIsShownBringsItToTheFront)
{
    auto& e = openInFrame();
    clickThroughItsWindow (e.aboutCell);
    // A SafePointer turns null when its component is deleted, which tells a window that was kept
    // from a new one that took its place.
    const juce::Component::SafePointer<OptionsWindow> first { e.optionsWindow.get() };
    ASSERT_TRUE (runMessageLoopUntil ([&] { return first->hasKeyboardFocus (true); }, 2000));

    // The tuner's window goes in front again and takes the focus back.
    frame.toFront (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! first->hasKeyboardFocus (true); }, 2000));
    // Makes sure the options window really is behind the frame; without this, the check after the
    // second click could pass although nothing had moved.
    ASSERT_LT (desktopPlaceOf (*first), desktopPlaceOf (frame));

    clickThroughItsWindow (e.aboutCell);

    ASSERT_NE (first.getComponent(), nullptr) << "the shown window was replaced";
    EXPECT_EQ (&theOnlyOptionsWindow(), first.getComponent());
    EXPECT_TRUE (first->isVisible());
    EXPECT_GT (desktopPlaceOf (*first), desktopPlaceOf (frame));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return first->hasKeyboardFocus (true); }, 2000))
        << "the window came to the front without the keyboard focus";
}

TEST_F (EditorOptions, AfterTheWindowIsClosedTheNextClickBuildsANewOneCentredAgain)
{
    struct Way
    {
        const char* name;
        void (*close) (OptionsWindow&);
    };
    // The first way makes the call through which a peer reports the user's close request. The
    // second sends a real key press, which goes to the focused window, so the loop waits for the
    // focus before it closes.
    const Way ways[] {
        { "close button", [] (OptionsWindow& w) { w.getPeer()->handleUserClosingWindow(); } },
        { "Escape", [] (OptionsWindow&) { ASSERT_TRUE (runXdotool ({ "key", "Escape" })); } },
    };

    auto& e = openInFrame();

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        clickThroughItsWindow (e.aboutCell);
        const juce::Component::SafePointer<OptionsWindow> old { e.optionsWindow.get() };
        ASSERT_NE (old.getComponent(), nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return old->hasKeyboardFocus (true); }, 2000));

        // Moved away from the centre, so that a new window which took over the old position would
        // fail the centring check.
        old->setTopLeftPosition (30, 40);
        runMessageLoopFor (100);
        way.close (*old);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! old->isVisible(); }, 2000));
        // Closing only hides the window; the editor keeps it until the next click.
        EXPECT_EQ (&theOnlyOptionsWindow(), old.getComponent()) << "a hidden window is still owned";

        clickThroughItsWindow (e.aboutCell);

        // The click has to delete the hidden window as well as build the new one.
        EXPECT_EQ (old.getComponent(), nullptr) << "the hidden window was not destroyed";
        auto& fresh = theOnlyOptionsWindow();
        EXPECT_TRUE (fresh.isVisible());
        expectCentredOverTheFrame (fresh);
        // Hidden again, so the next way's click also starts from a hidden window and builds a new
        // one instead of raising this one.
        fresh.setVisible (false);
    }
}

juce::String octaveJustAbove (const juce::String& octaveText)
{
    // Turns "3" into "4", so the expected octave follows from the one read before the change.
    return juce::String (octaveText.getIntValue() + 1);
}

TEST_F (EditorOptions, ChoosingC4RenamesTheOctavesInTheEditorAtOnce)
{
    auto& e = openInFrame();

    // Middle C held on MIDI, read under the default naming.
    playSilence (notesOn ({ 60 }));
    analysisTick();
    readoutTick();
    ASSERT_EQ (e.currentState.noteName, "C");
    ASSERT_EQ (e.currentState.octaveText, "3");
    ASSERT_EQ (e.currentState.referenceLabel, "A3 440 Hz");
    // A copy, since currentState changes below and the old text is needed for both comparisons.
    const auto octaveUnderC3 = e.currentState.octaveText;

    clickThroughItsWindow (e.aboutCell);
    auto& panel = panelOf (theOnlyOptionsWindow());
    ASSERT_TRUE (panel.c3Radio.getToggleState());

    // The editor's timer is stopped: only the window's notice can change what it shows.
    clickThroughItsWindow (panel.c4Radio);

    // No wait stands between the click and these checks: the file, the radio and the editor's
    // state must have changed by the time the click returns.
    EXPECT_TRUE (TunerSettings::readMiddleCIsC4 (TunerSettings::file()));
    EXPECT_TRUE (panel.c4Radio.getToggleState());
    EXPECT_TRUE (e.settings.middleCIsC4 != 0);
    EXPECT_EQ (e.currentState.noteName, "C");
    EXPECT_EQ (e.currentState.octaveText, octaveJustAbove (octaveUnderC3));
    EXPECT_EQ (e.currentState.octave, 4);
    EXPECT_EQ (e.currentState.referenceLabel, "A4 440 Hz");
    // Painting happens later, from the message loop, so the painted state needs a wait where the
    // current state did not.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.paintedState.referenceLabel == "A4 440 Hz"; }, 2000))
        << "the new naming was never painted";

    // And back: C3 again, by a click on its radio.
    clickThroughItsWindow (panel.c3Radio);
    EXPECT_FALSE (TunerSettings::readMiddleCIsC4 (TunerSettings::file()));
    EXPECT_EQ (e.currentState.octaveText, octaveUnderC3);
    EXPECT_EQ (e.currentState.referenceLabel, "A3 440 Hz");
}

TEST_F (EditorOptions, ClosingTheEditorDestroysItsWindowShownOrHidden)
{
    for (const bool hidden : { false, true })
    {
        SCOPED_TRACE (hidden ? "hidden" : "shown");
        auto& e = openInFrame();
        clickThroughItsWindow (e.aboutCell);
        const juce::Component::SafePointer<OptionsWindow> window { e.optionsWindow.get() };
        ASSERT_NE (window.getComponent(), nullptr);
        // The panel is watched on its own, as the window's end must bring the panel's with it.
        const juce::Component::SafePointer<juce::Component> panel { window->getContentComponent() };

        if (hidden)
            window->getPeer()->handleUserClosingWindow();
        // Confirms the starting state, so that the two rounds really cover a shown and a hidden
        // window.
        ASSERT_EQ (window->isVisible(), ! hidden);

        closeEditor();

        EXPECT_EQ (window.getComponent(), nullptr);
        EXPECT_EQ (panel.getComponent(), nullptr);
        EXPECT_TRUE (optionsWindowsOnScreen().empty());
    }
}
} // namespace
