/*
 * Tests the options panel in its own window, first its layout, texts, colours and drawn pixels,
 * then its behaviour. A click on a radio writes the naming to the settings file and gives a
 * notice, a timer picks up changes made to that file by others, a failed save shows a message, and
 * two controls open web pages. The tests read the outcome from the fixture's shared state: the
 * count of notices, the bytes of the file and the addresses the browser recorder caught. Clicks
 * take effect through the message loop, so it has to run between a click and its checks.
 */
#include "OptionsWindowFixture.h"

#include "JuceCompat.h"

#include <optional>
#include <vector>

namespace
{
// The exact bytes of a saved file that holds nothing but C4: CRLF line breaks, an indent of two
// spaces and no line break at the end. The tests compare whole files with it.
const std::string onlyC4 = "{\r\n  \"middleC\": \"C4\"\r\n}";
const juce::Colour panelBackground = TunerView::optionsBackground;

juce::Point<int> tickBoxOnScreen (const juce::ToggleButton& radio)
{
    const auto bounds = radio.getScreenBounds();
    // For the C4 radio, which stands at (22, 94) and is 24 high, this is the point (34, 106) of
    // the panel.
    return { bounds.getX() + 12, bounds.getCentreY() };
}

juce::Image snapshotOf (juce::Component& parentOfArea, juce::Rectangle<int> area)
{
    // The area is not clipped to the component and the scale is 1, so one image pixel is one
    // component pixel and layout coordinates can be used to read it.
    return parentOfArea.createComponentSnapshot (area, false, 1.0f);
}

TEST_F (OptionsWindowFixture, ChildrenStandWhereTheLayoutPutsThem)
{
    openWindow();
    auto& p = panel();

    struct Place
    {
        const char* name;
        juce::Component& child;
        juce::Rectangle<int> bounds;
    };
    // The title and the version share a row, and the version's box (258 to 398) lies over the
    // right end of the title's (22 to 398). The texts keep apart because one is set to the left
    // and the other to the right.
    const std::vector<Place> places {
        { "title", p.titleLabel, { 22, 12, 376, 32 } },
        { "version", p.versionLabel, { 258, 12, 140, 32 } },
        { "octave names", p.octaveNamesLabel, { 22, 48, 376, 20 } },
        { "C3", p.c3Radio, { 22, 70, 376, 24 } },
        { "C4", p.c4Radio, { 22, 94, 376, 24 } },
        { "updates", p.checkForUpdatesButton, { 24, 144, 190, 30 } },
        { "help", p.helpLink, { 254, 180, 142, 24 } },
        { "message", p.messageLabel, { 22, OptionsPanel::messageTop, 376, 44 } },
    };

    for (const auto& place : places)
    {
        EXPECT_EQ (place.child.getBounds(), place.bounds) << place.name;
        EXPECT_TRUE (place.child.isVisible()) << place.name;
        EXPECT_EQ (place.child.getParentComponent(), &p) << place.name;
        // Compared by address: a child with no look and feel of its own takes its parent's, so
        // this also fails if the panel stops setting one.
        EXPECT_EQ (&place.child.getLookAndFeel(), &p.lookAndFeel) << place.name;
    }

    // The rows follow one another below the divider at 130, and the empty message takes 8.
    EXPECT_GT (p.checkForUpdatesButton.getY(), 130);
    EXPECT_GE (p.helpLink.getY(), p.checkForUpdatesButton.getBottom());
    EXPECT_GE (p.messageLabel.getY(), p.helpLink.getBottom());
    EXPECT_EQ (p.getHeight(), p.messageLabel.getY() + 8);
    // The link ends at 254 + 142 = 396 in a panel 420 wide.
    EXPECT_EQ (p.getWidth() - p.helpLink.getRight(), 24);
}

TEST_F (OptionsWindowFixture, TextsFontsColoursAndTooltips)
{
    openWindow();
    auto& p = panel();

    struct LabelLook
    {
        const char* name;
        juce::Label& label;
        juce::String text;
        float fontHeight;
        juce::Colour colour;
        juce::Justification justification;
    };
    const std::vector<LabelLook> labels {
        { "title", p.titleLabel, "Options", 20.0f, juce::Colour (0xffd5d8da), juce::Justification::centredLeft },
        { "version", p.versionLabel, "Version " JucePlugin_VersionString, 12.0f, juce::Colour (0xffa8afb2), juce::Justification::centredRight },
        { "octave names", p.octaveNamesLabel, "Octave names", 13.0f, juce::Colour (0xffa8afb2), juce::Justification::centredLeft },
        { "message", p.messageLabel, "", 13.0f, mint, juce::Justification::centredLeft },
    };

    for (const auto& l : labels)
    {
        SCOPED_TRACE (l.name);
        EXPECT_EQ (l.label.getText(), l.text);
        EXPECT_EQ (l.label.getName(), "");
        EXPECT_FLOAT_EQ (l.label.getFont().getHeight(), l.fontHeight);
        EXPECT_FALSE (l.label.getFont().isBold());
        EXPECT_EQ (l.label.findColour (juce::Label::textColourId), l.colour);
        // The flags are compared as plain numbers, which a failing check can print.
        EXPECT_EQ (l.label.getJustificationType().getFlags(), l.justification.getFlags());
    }

    struct RadioLook
    {
        juce::ToggleButton& radio;
        juce::String text;
        juce::String tooltip;
    };
    const std::vector<RadioLook> radios {
        { p.c3Radio, "Middle C = C3   (Logic, Live, Cubase, Pro Tools)", "MIDI note 60 is C3, as most DAWs name it. The default." },
        { p.c4Radio, "Middle C = C4   (scientific, hardware tuners)",
          "MIDI note 60 is C4 (scientific pitch notation), as most hardware tuners name it." },
    };

    for (const auto& r : radios)
    {
        SCOPED_TRACE (r.text);
        EXPECT_EQ (r.radio.getButtonText(), r.text);
        EXPECT_EQ (r.radio.getTooltip(), r.tooltip);
        // JUCE switches off the other radios of a group when one goes on, but only among siblings
        // that share a group id other than 0.
        EXPECT_EQ (r.radio.getRadioGroupId(), 1);
        EXPECT_EQ (r.radio.findColour (juce::ToggleButton::textColourId), juce::Colour (0xffbfc5c8));
        EXPECT_EQ (r.radio.findColour (juce::ToggleButton::tickColourId), mint);
    }

    EXPECT_EQ (p.checkForUpdatesButton.getButtonText(), "Check for updates");
    EXPECT_EQ (p.checkForUpdatesButton.getTooltip(), "Open the website downloads page for the latest plugin versions");
    EXPECT_EQ (p.checkForUpdatesButton.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffbfc5c8));

    EXPECT_EQ (p.helpLink.getButtonText(), "Help & support");
    // The argument true keeps the query part; without it the text would end before
    // "?product=tuner".
    EXPECT_EQ (p.helpLink.getURL().toString (true), juce::String (TUNER_WEBSITE_BASE_URL) + "/support?product=tuner");
    EXPECT_EQ (p.helpLink.findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xffbfc5c8));
}

TEST_F (OptionsWindowFixture, PaintsItsBackgroundAndTheDivider)
{
    openWindow();
    auto& p = panel();
    const auto image = snapshotOf (p, p.getLocalBounds());
    const juce::Colour dividerColour { 0xff343a3d };

    // Both ends and one point between them: the line covers x 22 to 397, which is 376 pixels.
    for (const int x : { 22, 200, 397 })
        EXPECT_EQ (image.getPixelAt (x, 130), dividerColour) << x;

    // The pixels just outside the line on all four sides show that it is one pixel high and no
    // longer than that. The other two points lie near the top left corner and in the panel's last
    // row.
    for (const auto& point : { juce::Point<int> (21, 130), juce::Point<int> (398, 130), juce::Point<int> (200, 129),
                               juce::Point<int> (200, 131), juce::Point<int> (5, 5), juce::Point<int> (415, OptionsPanel::baseHeight - 1) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), panelBackground) << point.toString();
}

TEST_F (OptionsWindowFixture, HelpLinkTextIsTwelveHighPlainAndAtTheRight)
{
    openWindow();
    auto& p = panel();
    const auto area = p.helpLink.getBounds();
    const auto drawn = snapshotOf (p, area);

    // A plain 12-high line, right-aligned in the link's box; an underline or a font sized to the
    // box (0.7 of 24) would change the pixels.
    juce::Image expected (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        // The context lives only in this block, so drawing is finished before the pixels are read.
        juce::Graphics g (expected);
        g.fillAll (panelBackground);
        g.setColour (juce::Colour (0xffbfc5c8));
        g.setFont (compat::FontOptions().withHeight (12.0f).toFont());
        // One pixel is taken off at the left and at the right, which leaves 140 of the 142 for the
        // text.
        g.drawText ("Help & support", expected.getBounds().reduced (1, 0), juce::Justification::centredRight, true);
    }

    int differing = 0, inked = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            inked += expected.getPixelAt (x, y) != panelBackground ? 1 : 0;
        }

    // Guards the comparison below: if no text had been drawn in the expected image, two blank
    // images would match.
    EXPECT_GT (inked, 50);
    EXPECT_EQ (differing, 0);
}

TEST_F (OptionsWindowFixture, TheRadioOfTheStoredNamingIsOnWhenTheWindowOpens)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> file;
        bool c4;
    };
    // The naming is matched with its case, so "c4" counts as unknown and gives the default, C3.
    const std::vector<Case> cases {
        { "no file", std::nullopt, false },
        { "C4", onlyC4, true },
        { "C3", R"({"middleC": "C3"})", false },
        { "c4 in lower case", R"({"middleC": "c4"})", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes what the case before has written, so "no file" holds wherever it stands in the
        // table.
        TunerSettings::file().deleteFile();
        if (c.file.has_value())
            writeSettings (*c.file);

        openWindow();
        EXPECT_EQ (panel().c4Radio.getToggleState(), c.c4);
        EXPECT_EQ (panel().c3Radio.getToggleState(), ! c.c4);
        // The panel looks at the file once a second; the time limits in the later tests build on
        // this interval.
        EXPECT_EQ (panel().getTimerInterval(), 1000);
    }

    // Setting the radios while the window opens must not count as a choice by the user.
    EXPECT_EQ (notices, 0);
}

TEST_F (OptionsWindowFixture, ChoosingC4WithTheMouseWritesTheFileAndNotifiesOnce)
{
    openWindow();
    // Gives the window time to appear, since a click with the real mouse needs it on the screen.
    runMessageLoopFor (200);
    ASSERT_TRUE (panel().c3Radio.getToggleState());

    ASSERT_TRUE (clickWithTheMouse (tickBoxOnScreen (panel().c4Radio)));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return notices > 0; }, 2000));
    // Runs on after the first notice, so that a second one would arrive in time to be counted.
    runMessageLoopFor (200);

    // The C3 radio reports its click too, as it is switched off, and changes nothing.
    EXPECT_EQ (notices, 1);
    EXPECT_EQ (namingAtLastNotice, onlyC4) << "the notice ran before the file was written";
    EXPECT_EQ (settingsBytes(), onlyC4);
    EXPECT_TRUE (panel().c4Radio.getToggleState());
    EXPECT_FALSE (panel().c3Radio.getToggleState());
    EXPECT_EQ (panel().messageLabel.getText(), "");
    EXPECT_EQ (panel().getHeight(), OptionsPanel::baseHeight);
}

TEST_F (OptionsWindowFixture, RadioClicksWriteOnlyANewNaming)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> before;
        bool clickC4;
        std::optional<std::string> after;
        int notices;
    };
    // A click on the radio that is already on must neither create a file nor touch one, even if
    // its bytes differ from the form the panel would save. A new naming keeps the other keys and
    // their order, while a file that cannot be parsed is replaced as a whole.
    const std::vector<Case> cases {
        { "C3, already on, no file", std::nullopt, false, std::nullopt, 0 },
        { "C4, already on", R"({"middleC":"C4"})", true, R"({"middleC":"C4"})", 0 },
        { "C3 over C4, other keys kept", R"({"zoom": 2, "middleC": "C4"})", false, "{\r\n  \"zoom\": 2,\r\n  \"middleC\": \"C3\"\r\n}", 1 },
        { "C4 over a malformed file", "{ not json", true, onlyC4, 1 },
    };

    // A fixed time in the past, so that a rewrite shows in the file's time even when the bytes
    // come out the same.
    const auto untouched = juce::Time (2023, 0, 1, 12, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TunerSettings::file().deleteFile();
        if (c.before.has_value())
        {
            writeSettings (*c.before);
            ASSERT_TRUE (TunerSettings::file().setLastModificationTime (untouched));
        }

        openWindow();
        // Set back after the window has opened, so the count belongs to this case's click alone.
        notices = 0;
        auto& radio = c.clickC4 ? panel().c4Radio : panel().c3Radio;
        radio.triggerClick();
        // The result is left unchecked because two of the cases expect no notice. For them the
        // full 300 ms pass, which gives the posted click time to run and a wrong notice time to
        // arrive.
        runMessageLoopUntil ([this] { return notices > 0; }, 300);

        EXPECT_EQ (notices, c.notices);
        EXPECT_EQ (TunerSettings::file().existsAsFile(), c.after.has_value());
        if (c.after.has_value())
        {
            EXPECT_EQ (settingsBytes(), *c.after);
        }
        if (c.notices == 0 && c.before.has_value())
        {
            EXPECT_EQ (TunerSettings::file().getLastModificationTime(), untouched) << "the file was rewritten";
        }

        // In each case the clicked radio ends up on, whether or not anything was saved.
        EXPECT_TRUE (radio.getToggleState());
    }
}

TEST_F (OptionsWindowFixture, AnotherWritersChangeTurnsTheRadiosWithinASecondWithoutWriting)
{
    openWindow();
    runMessageLoopFor (150);
    ASSERT_TRUE (panel().c3Radio.getToggleState());

    struct Step
    {
        std::string file;
        bool c4;
    };
    // Written in a form this system would never write, so any rewrite would show.
    for (const auto& step : { Step { R"({"middleC":"C4","other":[1,2]})", true }, Step { R"({"middleC":"C3"})", false } })
    {
        writeSettings (step.file);
        // Read straight after the test's own write, so any later time means that the panel wrote.
        const auto written = TunerSettings::file().getLastModificationTime();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        ASSERT_TRUE (runMessageLoopUntil ([&] { return panel().c4Radio.getToggleState() == step.c4; }, 3000));
        // One interval of the 1000 ms timer and 300 ms to spare; the wait above allows more, so a
        // slow refresh fails here with its measured time.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1300.0);
        EXPECT_EQ (panel().c3Radio.getToggleState(), ! step.c4);

        EXPECT_EQ (settingsBytes(), step.file);
        EXPECT_EQ (TunerSettings::file().getLastModificationTime(), written);
    }

    // A change that comes from the file moves the radios but must not be reported as a choice made
    // here.
    EXPECT_EQ (notices, 0);
}

TEST_F (OptionsWindowFixture, AFailedSaveShowsTheMessageGrowsThePanelOnceAndTheStoredRadioReturns)
{
    // A file where the settings folder's parent should be: the folder cannot be created.
    ASSERT_TRUE (home.folder().getChildFile (".config").replaceWithText ("not a folder"));
    openWindow();
    runMessageLoopFor (150);
    auto& p = panel();
    ASSERT_TRUE (p.c3Radio.getToggleState());

    p.c4Radio.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return notices > 0; }, 2000));

    EXPECT_EQ (notices, 1) << "the notice runs after a failed save too";
    EXPECT_EQ (p.messageLabel.getText(), "Could not save the octave naming.");
    EXPECT_EQ (p.getHeight(), OptionsPanel::baseHeight + 48);
    EXPECT_EQ (window->getHeight(), OptionsPanel::baseHeight + 48) << "the window follows its panel";
    // The empty message took 8 pixels at the bottom. Shown, it takes its 44 and a margin of 12,
    // and 56 - 8 gives the growth of 48.
    EXPECT_EQ (p.messageLabel.getBottom() + 12, p.getHeight());
    EXPECT_FALSE (TunerSettings::file().exists());

    // The message is drawn in the accent: its solid pixels are mint, and every edge pixel lies
    // between the background and mint.
    const auto image = snapshotOf (p, p.messageLabel.getBounds());
    int mintPixels = 0, foreignPixels = 0;
    const auto between = [] (juce::uint8 from, juce::uint8 to, float t) { return (float) from + t * (float) (to - from); };
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel == mint)
                ++mintPixels;

            // The share of mint in the pixel, measured on green: 0 is the background and 1 is
            // mint. Red and blue must then lie at the same share between the two colours, within 3
            // steps. A pixel halfway in green, for example, must be about halfway in red and blue
            // as well.
            const auto t = (float) (pixel.getGreen() - panelBackground.getGreen()) / (float) (mint.getGreen() - panelBackground.getGreen());
            if (std::abs ((float) pixel.getRed() - between (panelBackground.getRed(), mint.getRed(), t)) > 3.0f
                || std::abs ((float) pixel.getBlue() - between (panelBackground.getBlue(), mint.getBlue(), t)) > 3.0f)
                ++foreignPixels;
        }
    // Without solid mint pixels the check for foreign ones would also pass on an empty area.
    EXPECT_GT (mintPixels, 20);
    EXPECT_EQ (foreignPixels, 0);

    // The clicked radio stays on until the next refresh turns on the stored naming's.
    EXPECT_TRUE (p.c4Radio.getToggleState());
    // The limit of 1500 ms leaves room for one full interval of the timer.
    EXPECT_TRUE (runMessageLoopUntil ([&p] { return p.c3Radio.getToggleState(); }, 1500));
    EXPECT_FALSE (p.c4Radio.getToggleState());

    // A second failure keeps the message and the height.
    p.c4Radio.triggerClick();
    // The count goes on from the first failure, so the second notice is the one waited for.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return notices > 1; }, 2000));
    EXPECT_EQ (notices, 2);
    // The panel must grow only once; growing at each failure would give 96 here.
    EXPECT_EQ (p.getHeight(), OptionsPanel::baseHeight + 48);
    EXPECT_EQ (window->getHeight(), OptionsPanel::baseHeight + 48);
    EXPECT_EQ (p.messageLabel.getText(), "Could not save the octave naming.");

    // A later save that works leaves the message where it is.
    home.folder().getChildFile (".config").deleteFile();
    // The refresh is run by hand instead of waiting for the timer. It turns the stored naming's
    // radio back on, so the click that follows is a change to C4 again.
    p.timerCallback();
    p.c4Radio.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return notices > 2; }, 2000));
    EXPECT_EQ (settingsBytes(), onlyC4);
    EXPECT_EQ (p.messageLabel.getText(), "Could not save the octave naming.");
    EXPECT_EQ (p.getHeight(), OptionsPanel::baseHeight + 48);
}

TEST_F (OptionsWindowFixture, TheUpdateButtonAndTheHelpLinkAskForTheirPages)
{
    openWindow();
    runMessageLoopFor (150);

    ASSERT_TRUE (clickWithTheMouse (panel().checkForUpdatesButton.getScreenBounds().getCentre()));
    expectedPagesOpened.add (juce::String (TUNER_WEBSITE_BASE_URL) + "/account?section=downloads");
    // openedAddresses sleeps without running the message loop, so the click has to be handled
    // before it is called.
    runMessageLoopFor (100);
    EXPECT_EQ (browser.openedAddresses (1), expectedPagesOpened);

    ASSERT_TRUE (clickWithTheMouse (panel().helpLink.getScreenBounds().getCentre()));
    expectedPagesOpened.add (juce::String (TUNER_WEBSITE_BASE_URL) + "/support?product=tuner");
    runMessageLoopFor (100);
    // The list holds both pages by now, so this checks their order too, and that the first was not
    // opened a second time.
    EXPECT_EQ (browser.openedAddresses (2), expectedPagesOpened);
    EXPECT_EQ (notices, 0);
}
} // namespace
