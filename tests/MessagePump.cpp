#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE 7 offers a bounded message loop only with modal loops enabled, which this build is not;
// this is the step its own loops are made of.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
