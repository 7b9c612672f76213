/*
 * Checks the editor as a component: its children, sizes, pointer states, reset action and
 * repainting. Expected positions come from face units scaled by the window's width. Pointer tests
 * put the editor on screen first and run the message loop where a paint, resize or tooltip has to
 * arrive. The display state exists twice, as the last one built by a tick and the last one
 * painted, and several tests compare the two.
 */
#include "TunerEditorFixture.h"

#include "TunerView/Layout.h"

#include <cfenv>
#include <cmath>

namespace
{
using namespace windowtest;

struct Bounds
{
    int x, y, width, height;
};

void expectBounds (const juce::Component& child, Bounds expected)
{
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (expected.x, expected.y, expected.width, expected.height))
        << child.getName();
}

// Face-unit value scaled to the window and rounded to nearest with ties to even, written with the
// C library's rounding rather than the editor's.
int scaled (double faceUnits, int width)
{
    // Set explicitly because nearbyint follows the current rounding mode. A window 600 wide shows
    // face units one to one, so at 450 the x of 506 becomes 379.5 and rounds to 380.
    std::fesetround (FE_TONEAREST);
    return (int) std::nearbyint ((float) faceUnits * ((float) width / TunerView::faceWidth));
}

// Counts the paints the window really receives.
struct PaintCountingEditor : public TunerEditor
{
    using TunerEditor::TunerEditor;

    void paint (juce::Graphics& g) override
    {
        // The base class still does the painting, so paintedState is kept up as in the plain
        // editor.
        ++paints;
        TunerEditor::paint (g);
    }

    int paints = 0;
};

class Editor : public EditorFixture
{
protected:
    // The children sit directly in the editor, so their bounds are already in the coordinates
    // mouseAt takes.
    juce::Point<float> centreOf (const juce::Component& child) const
    {
        return child.getBounds().getCentre().toFloat();
    }

    // The centre of the window at its opening size of 600 by 200, clear of the cells and lamps,
    // which end at y = 33, and of the resize corner.
    const juce::Point<float> emptySpot { 300.0f, 100.0f };
};
} // namespace

TEST_F (Editor, CreatedByTheProcessorWithItsChildrenInOrder)
{
    // True before an editor is open: it tells that the processor can make one.
    EXPECT_TRUE (processor->hasEditor());
    auto& e = openEditor();
    EXPECT_EQ (processor->getActiveEditor(), &e);

    EXPECT_EQ (e.resetCell.getName(), "Reset analysis");
    EXPECT_EQ (e.resetCell.getButtonText(), "Reset analysis");
    EXPECT_TRUE (e.aboutCell.getName().isNotEmpty());
    EXPECT_EQ (e.aboutCell.getButtonText(), e.aboutCell.getName());

    EXPECT_EQ (e.resetCell.getTooltip(), "Clear the key history and start a fresh passage");
    EXPECT_EQ (e.audioHint.getTooltip(), "Lit while the Tuner is reading the audio on this track");
    EXPECT_EQ (e.midiHint.getTooltip(),
               "Lit while the Tuner is reading MIDI notes routed into it. MIDI takes over automatically when notes arrive");
    EXPECT_TRUE (e.aboutCell.getTooltip().isNotEmpty());

    EXPECT_EQ (e.aboutCell.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (e.aboutCell.getMouseClickGrabsKeyboardFocus());

    // Each child in front of those added before it.
    const juce::Component* order[] { &e.resetCell, &e.audioHint, &e.midiHint, &e.aboutCell };
    // A higher child index is nearer the front. Other children may lie between these, so only
    // their order is compared.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (order[i]->isVisible());
        EXPECT_EQ (order[i]->getParentComponent(), &e);
        if (i > 0)
        {
            EXPECT_LT (e.getIndexOfChildComponent (order[i - 1]), e.getIndexOfChildComponent (order[i]));
        }
    }

    EXPECT_EQ (e.tooltipWindow.getParentComponent(), &e);
}

TEST_F (Editor, OpensAtTheStoredWidthLimitedAndAtThreeToOne)
{
    // Widths are limited to 450 to 1200, and the height is a third of the result, rounded to
    // nearest: 500 / 3 = 166.67 gives 167 and 799 / 3 = 266.33 gives 266.
    struct Case { int stored, width, height; };
    constexpr Case cases[] {
        { 300, 450, 150 }, { 1600, 1200, 400 }, { 500, 500, 167 }, { 451, 451, 150 },
        { 450, 450, 150 }, { 600, 600, 200 }, { 1200, 1200, 400 }, { 799, 799, 266 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "stored width " << c.stored);
        processor->editorWidth.store (c.stored);
        auto& e = openEditor();
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        // The limited width is written back, so a stored 300 becomes 450.
        EXPECT_EQ (processor->editorWidth.load(), c.width);
        closeEditor();
    }
}

TEST_F (Editor, ResizableByHostAndCornerWithinLimits)
{
    auto& e = openEditor();
    EXPECT_TRUE (e.isResizable());

    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 3.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), TunerProcessor::minEditorWidth);
    EXPECT_EQ (constrainer->getMinimumHeight(), TunerView::faceHeightFor (TunerProcessor::minEditorWidth));
    EXPECT_EQ (constrainer->getMaximumWidth(), TunerProcessor::maxEditorWidth);
    EXPECT_EQ (constrainer->getMaximumHeight(), TunerView::faceHeightFor (TunerProcessor::maxEditorWidth));

    int corners = 0;
    for (auto* child : e.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr && child->isVisible())
        {
            ++corners;
            // The corner has to sit flush with the window's own, where the drag test takes hold of
            // it.
            EXPECT_EQ (child->getBounds().getBottomRight(), e.getLocalBounds().getBottomRight());
        }
    EXPECT_EQ (corners, 1);
}

TEST_F (Editor, ChildrenFollowTheWidth)
{
    // The row for 600 is the layout in face units and 1200 doubles it. At 450 the factor is 0.75,
    // which produces halves and so shows how ties are rounded.
    struct Case { int width; Bounds reset, audio, midi, about; };
    constexpr Case cases[] {
        // 379.5, 400.5, 421.5, 16.5, 4.5 and 145.5 go to their even neighbours.
        { 450, { 380, 6, 20, 16 }, { 400, 6, 20, 16 }, { 422, 6, 20, 16 }, { 4, 4, 146, 21 } },
        { 600, { 506, 8, 26, 22 }, { 534, 8, 26, 22 }, { 562, 8, 26, 22 }, { 6, 5, 194, 28 } },
        { 1200, { 1012, 16, 52, 44 }, { 1068, 16, 52, 44 }, { 1124, 16, 52, 44 }, { 12, 10, 388, 56 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width);
        processor->editorWidth.store (c.width);
        auto& e = openEditor();
        expectBounds (e.resetCell, c.reset);
        expectBounds (e.audioHint, c.audio);
        expectBounds (e.midiHint, c.midi);
        expectBounds (e.aboutCell, c.about);
        closeEditor();
    }
}

TEST_F (Editor, HostResizeMovesTheChildrenAndStoresTheWidth)
{
    auto& e = openEditor();

    // A host imposing another ratio: the children follow the width alone.
    e.setSize (1000, 200);
    EXPECT_EQ (processor->editorWidth.load(), 1000);
    // The top of the cell is 8 * 1000 / 600 = 13.33, so 13. Scaled by the height of 200 it would
    // have stayed at 8.
    expectBounds (e.resetCell, { scaled (506, 1000), scaled (8, 1000), scaled (26, 1000), scaled (22, 1000) });
    expectBounds (e.aboutCell, { scaled (6, 1000), scaled (5, 1000), scaled (194, 1000), scaled (28, 1000) });

    // The next editor opens where this one was left.
    closeEditor();
    auto& next = openEditor();
    EXPECT_EQ (next.getWidth(), 1000);
    // Only the width is kept: the height is 1000 / 3 again, not the imposed 200.
    EXPECT_EQ (next.getHeight(), 333);
}

TEST_F (Editor, DraggingTheCornerKeepsThreeToOne)
{
    auto& e = openEditor();
    showOnScreen();
    ASSERT_EQ (e.getWidth(), 600);

    // Five pixels in from the bottom-right of a 600 by 200 window, on the resize corner. The drag
    // asks for 900 by 250; the width leads and the height becomes 300.
    const juce::Point<float> corner { 595.0f, 195.0f };
    mouseAt (corner, false);
    mouseAt (corner, true);
    mouseAt (corner + juce::Point<float> (300.0f, 50.0f), true);
    mouseAt (corner + juce::Point<float> (300.0f, 50.0f), false);
    runMessageLoopFor (100);

    EXPECT_EQ (e.getWidth(), 900);
    EXPECT_EQ (e.getHeight(), 300);
    EXPECT_EQ (processor->editorWidth.load(), 900);
    expectBounds (e.resetCell, { scaled (506, 900), scaled (8, 900), scaled (26, 900), scaled (22, 900) });
    expectBounds (e.aboutCell, { scaled (6, 900), scaled (5, 900), scaled (194, 900), scaled (28, 900) });

    // Dragged far beyond the limit, it stops at the largest size.
    const juce::Point<float> newCorner { 895.0f, 295.0f };
    mouseAt (newCorner, false);
    mouseAt (newCorner, true);
    // This asks for 1600 by 800, beyond the limit both ways.
    mouseAt (newCorner + juce::Point<float> (700.0f, 500.0f), true);
    mouseAt (newCorner + juce::Point<float> (700.0f, 500.0f), false);
    runMessageLoopFor (100);
    EXPECT_EQ (e.getWidth(), 1200);
    EXPECT_EQ (e.getHeight(), 400);
}

TEST_F (Editor, PointerStatesOfBothCells)
{
    auto& e = openEditor();
    showOnScreen();

    struct Case { const char* where; juce::Point<float> position; bool down; int hovered, pressed; };
    // The lamps are not cells: even with the button down on one, neither a hovered nor a pressed
    // cell is reported.
    const Case cases[] {
        { "over About", centreOf (e.aboutCell), false, TunerView::aboutCell, TunerView::noCell },
        { "pressing About", centreOf (e.aboutCell), true, TunerView::aboutCell, TunerView::aboutCell },
        { "over Reset", centreOf (e.resetCell), false, TunerView::resetCell, TunerView::noCell },
        { "pressing Reset", centreOf (e.resetCell), true, TunerView::resetCell, TunerView::resetCell },
        { "over the audio lamp", centreOf (e.audioHint), false, TunerView::noCell, TunerView::noCell },
        { "over the MIDI lamp", centreOf (e.midiHint), true, TunerView::noCell, TunerView::noCell },
        { "over the face", emptySpot, false, TunerView::noCell, TunerView::noCell },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        mouseAt (emptySpot, false);
        mouseAt (c.position, false);
        if (c.down)
            mouseAt (c.position, true);

        // The cell's own change of state repaints it, and the paint reads the pointer.
        runMessageLoopFor (100);
        EXPECT_EQ (e.paintedState.hoveredCell, c.hovered);
        EXPECT_EQ (e.paintedState.pressedCell, c.pressed);

        // The tick reads the pointer as well, so the state it builds has to agree with the painted
        // one.
        readoutTick();
        EXPECT_EQ (e.currentState.hoveredCell, c.hovered);
        EXPECT_EQ (e.currentState.pressedCell, c.pressed);

        // A pressed button is first dragged off the cell and then released on the face, so the
        // press does not end as a click that would set off the cell's action.
        mouseAt (emptySpot, c.down);
        mouseAt (emptySpot, false);
    }
}

TEST_F (Editor, ResetCellShowsItsTooltipAfterTheMouseRests)
{
    auto& e = openEditor();
    showOnScreen();
    mouseAt (emptySpot, false);
    mouseAt (centreOf (e.resetCell), false);
    // The tip must still be hidden after 400 ms and be up after 1600 ms in all, so the delay lies
    // between the two.
    runMessageLoopFor (400);
    EXPECT_FALSE (e.tooltipWindow.isVisible());
    runMessageLoopFor (1200);
    EXPECT_TRUE (e.tooltipWindow.isVisible());
    EXPECT_EQ (e.tooltipWindow.getTipFor (e.resetCell), "Clear the key history and start a fresh passage");
}

TEST_F (Editor, ResetClickClearsTheAnalysisAndFlashes)
{
    auto& e = openEditor();
    showOnScreen();

    // A MIDI passage gives a key.
    playSilence (notesOn ({ 60, 64, 67 }));
    analysisTick();
    readoutTick();
    ASSERT_TRUE (processor->keyEstimate.valid);
    ASSERT_EQ (e.currentState.chordName, "C");

    clickAt (centreOf (e.resetCell));

    EXPECT_FALSE (processor->keyEstimate.valid);
    EXPECT_EQ (processor->displayReading.pitchClassCount, 0);
    for (const auto energy : processor->passageChromaMidi)
        EXPECT_EQ (energy, 0.0);

    // The click ran the tick itself: the emptied readings and the first step of the flash.
    EXPECT_EQ (e.currentState.chordName, "");
    EXPECT_EQ (e.currentState.keyAlso, "PLAY A PASSAGE");
    // The flash starts at 1 and loses 0.1 a tick, the click's own tick included, so it already
    // stands at 0.9 here and the loop goes on from tick 2.
    EXPECT_NEAR (e.currentState.resetFlash, 0.9f, 1.0e-6f);

    for (int tick = 2; tick <= 10; ++tick)
    {
        readoutTick();
        SCOPED_TRACE (testing::Message() << "tick " << tick << " after the click");
        if (tick < 10)
        {
            EXPECT_NEAR (e.currentState.resetFlash, 1.0f - 0.1f * (float) tick, 1.0e-6f);
            EXPECT_GT (e.currentState.resetFlash, 0.0f);
        }
        else
        {
            // Compared exactly, so a small remainder from repeated steps of 0.1 would fail.
            EXPECT_EQ (e.currentState.resetFlash, 0.0f);
        }
    }

    readoutTick();
    EXPECT_EQ (e.currentState.resetFlash, 0.0f);
}

TEST_F (Editor, ResetMakesAStableNoteTheHeldNote)
{
    auto& e = openEditor();
    showOnScreen();

    // C4 for six ticks, then E4 for six: C is the held note.
    playSilence (notesOn ({ 60 }));
    analysisTick();
    readoutTick();
    quietTicks (5);

    juce::MidiBuffer change;
    change.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    change.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 1);
    playSilence (change);
    analysisTick();
    readoutTick();
    quietTicks (5);
    ASSERT_EQ (e.currentState.noteName, "E");
    ASSERT_EQ (e.currentState.heldName, "C");

    // E has been read for six ticks, past the five a note needs, so the reset moves it to the held
    // place, where it replaces C and starts at full strength.
    clickAt (centreOf (e.resetCell));

    EXPECT_EQ (e.currentState.noteName, "");
    EXPECT_EQ (e.currentState.heldName, "E");
    EXPECT_EQ (e.currentState.heldOctaveText, "3");
    EXPECT_EQ (e.currentState.heldOctave, 4);
    EXPECT_EQ (e.currentState.heldFade, 1.0f);
}

TEST_F (Editor, ResetAfterAShortNoteHoldsNothing)
{
    auto& e = openEditor();

    playSilence (notesOn ({ 60 }));
    analysisTick();
    readoutTick();
    // Four ticks in all, one short of what a note needs to be held.
    quietTicks (3);
    ASSERT_EQ (e.currentState.noteName, "C");

    // Called directly because the editor is not on screen here and has no peer to send a click
    // through.
    e.resetCell.onClick();
    EXPECT_EQ (e.currentState.noteName, "");
    EXPECT_EQ (e.currentState.heldName, "");
    EXPECT_EQ (e.currentState.heldFade, 0.0f);
}

TEST_F (Editor, RepaintsOnlyWhenTheStateChanges)
{
    // The processor would create a plain TunerEditor, so this one is built by hand and both timers
    // are stopped here, as openEditor would do.
    auto* counting = new PaintCountingEditor (*processor);
    editor.reset (counting);
    processor->stopTimer();
    editor->stopTimer();
    showOnScreen();

    ASSERT_GE (counting->paints, 1);
    EXPECT_TRUE (editor->paintedState == editor->currentState);

    // A tuner at rest: silence arriving, nothing to show.
    auto paints = counting->paints;
    // The message loop runs after every tick, so a repaint asked for by any of them would be
    // delivered and counted.
    for (int i = 0; i < 25; ++i)
    {
        quietTicks (1);
        runMessageLoopFor (20);
    }
    EXPECT_EQ (counting->paints, paints);

    // A note: one change, painted.
    playSilence (notesOn ({ 69 }));
    analysisTick();
    readoutTick();
    runMessageLoopFor (150);
    // The window system may deliver one change as several paints, so the count only has to grow.
    EXPECT_GT (counting->paints, paints);
    EXPECT_EQ (editor->paintedState.noteName, "A");
    EXPECT_TRUE (editor->paintedState == editor->currentState);

    // The note held: every tick builds the same state again.
    paints = counting->paints;
    for (int i = 0; i < 25; ++i)
    {
        quietTicks (1);
        runMessageLoopFor (20);
    }
    EXPECT_EQ (counting->paints, paints);

    // The meter moving is a change.
    play ({ 0.5f, -0.25f });
    // A peak of 0.5 lifts the meter from 0 to 1 + log10 (0.5) / 3, about 0.9, while the note stays
    // the same.
    analysisTick();
    readoutTick();
    runMessageLoopFor (150);
    EXPECT_GT (counting->paints, paints);
    EXPECT_TRUE (editor->paintedState == editor->currentState);
}
