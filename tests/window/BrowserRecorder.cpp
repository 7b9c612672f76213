/*
 * Writes a shell script that appends its first argument as one line to a log, in a fresh temporary
 * folder that goes to the front of PATH. openedAddresses polls that log; the destructor puts PATH
 * back before it deletes the folder.
 */
#include "BrowserRecorder.h"

#include <cstdlib>

BrowserRecorder::BrowserRecorder()
{
    if (const auto* previous = std::getenv ("PATH"))
        previousPath = previous;

    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("TunerBrowserRecorder", "", false);
    folder.createDirectory();
    log = folder.getChildFile ("opened.txt");

    const auto script = folder.getChildFile ("xdg-open");
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + log.getFullPathName().quoted ('\'') + "\n",
                         false, false, "\n");
    script.setExecutePermission (true);

    // Without an earlier PATH no colon is added, since an empty entry would mean the current
    // directory.
    const auto path = folder.getFullPathName() + (previousPath.has_value() ? ":" + juce::String (*previousPath) : juce::String());
    setenv ("PATH", path.toRawUTF8(), 1);
}

BrowserRecorder::~BrowserRecorder()
{
    if (previousPath.has_value())
        setenv ("PATH", previousPath->c_str(), 1);
    else
        unsetenv ("PATH");

    folder.deleteRecursively();
}

juce::StringArray BrowserRecorder::openedAddresses (int count, int timeoutMilliseconds) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    juce::StringArray lines;

    for (;;)
    {
        lines = juce::StringArray::fromLines (log.loadFileAsString().trimEnd());
        lines.removeEmptyStrings();

        // The log is read before the first check, so a count of 0 returns at once with what is
        // there.
        if (lines.size() >= count || juce::Time::getMillisecondCounter() >= end)
            return lines;

        juce::Thread::sleep (10);
    }
}
