/*
 * Sets up tests that drive a real options window on an X display. SetUp parks the pointer and
 * shows a parent component, then the test calls openWindow, which hands the window a callback.
 * That callback counts notices and keeps the settings file's text as it stood at that moment, so a
 * test can check both that a notice came and what was on disk by then. TearDown destroys the
 * window and compares the pages asked for with the expected ones.
 */
#pragma once

#include "BrowserRecorder.h"
#include "MessageLoop.h"
#include "OptionsPanel.h"
#include "OptionsWindow.h"
#include "ScopedTemporaryHome.h"
#include "TunerSettings.h"
#include "TunerView/Palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using TunerView::mint;

// Runs xdotool, which sends real pointer and key events through the X server.
inline ::testing::AssertionResult runXdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command))
        return ::testing::AssertionFailure() << "xdotool could not be started";

    // Drained before the wait, because a child blocked on a full output pipe would not exit.
    const auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (10000) || process.getExitCode() != 0)
        return ::testing::AssertionFailure() << "xdotool " << arguments.joinIntoString (" ") << ": " << output;

    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult clickWithTheMouse (juce::Point<int> screenPosition)
{
    return runXdotool ({ "mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y), "click", "1" });
}

// An options window opened over a parent window on a real X display, with the settings file in a
// temporary home and web pages going to a recorder instead of a browser.
class OptionsWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "window tests need an X display: run them through scripts/with-xvfb.sh";
        ASSERT_TRUE (home.folder().isDirectory());

        // The pointer rests away from every window, so nothing starts out hovered.
        ASSERT_TRUE (runXdotool ({ "mousemove", "0", "0" }));

        parent.setBounds (300, 200, 600, 200);
        parent.addToDesktop (0);
        parent.setVisible (true);
    }

    void TearDown() override
    {
        // Runs even when an assertion stopped SetUp, and then window is still null, which reset
        // accepts. Otherwise it ends the window while notices and namingAtLastNotice exist: both
        // are declared after window, so they would be destroyed before it, and the callback writes
        // to them.
        window.reset();
        EXPECT_EQ (browser.openedAddresses(), expectedPagesOpened) << "web pages were asked for";
    }

    void openWindow()
    {
        window = std::make_unique<OptionsWindow> (&parent, mint, "Version " JucePlugin_VersionString, [this]
                                                  {
                                                      ++notices;
                                                      namingAtLastNotice = TunerSettings::file().loadFileAsString().toStdString();
                                                  });
    }

    OptionsPanel& panel() const
    {
        auto* content = dynamic_cast<OptionsPanel*> (window->getContentComponent());
        EXPECT_NE (content, nullptr);
        return *content;
    }

    std::string settingsBytes() const
    {
        // The length is passed along with the data, so zero bytes do not cut the string short.
        juce::MemoryBlock block;
        TunerSettings::file().loadFileAsData (block);
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    void writeSettings (const std::string& bytes) const
    {
        const auto file = TunerSettings::file();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    ScopedTemporaryHome home;
    BrowserRecorder browser;
    // Left empty, it makes TearDown check that no page was opened.
    juce::StringArray expectedPagesOpened;
    juce::Component parent;
    std::unique_ptr<OptionsWindow> window;
    int notices = 0;
    std::string namingAtLastNotice;
};

