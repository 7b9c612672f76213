/*
 * Writes random MIDI events into a caller's buffer, block by block, on a clock kept in seconds.
 * fill() steps from event to event, lets the current mode decide what is written, and carries the
 * unexpired wait into the next block, so pacing does not follow the block size. Keys struck by
 * playerAction() are remembered in a list that survives changes of mode, so a key can stay down
 * through a quiet stretch and be released later.
 */
#include "ChaosMidi.h"

#include <algorithm>

namespace
{
constexpr int maxEventsPerBlock = 96;
constexpr int maxHeldKeys = 48;

// The player's channels: 1, 2, 3 and the drum channel 10 (1-based).
constexpr std::array<int, 4> playerChannels { 1, 2, 3, 10 };
} // namespace

ChaosMidi::ChaosMidi (juce::Random& randomToUse) : random (randomToUse)
{
    // The limit is tested before a chord is added: 47 held keys plus 4 notes make 51, still below
    // the 56 reserved.
    heldKeys.reserve (maxHeldKeys + 8);
    startStretch();
}

void ChaosMidi::startStretch()
{
    stretchLeft = 0.2 + 4.0 * random.nextDouble();
    const auto pick = random.nextInt (10);
    mode = pick < 3 ? Mode::quiet : pick < 8 ? Mode::player : Mode::garbage;
}

void ChaosMidi::fill (juce::MidiBuffer& midi, int numSamples, double sampleRate)
{
    const auto blockSeconds = numSamples / sampleRate;
    double time = 0.0;
    int events = 0;

    while (events < maxEventsPerBlock && untilNextEvent <= blockSeconds - time)
    {
        time += untilNextEvent;
        // After a block that hit the event cap the wait can be negative, which puts time before 0;
        // the clamp then places the late event at 0.
        const auto position = juce::jlimit (0, std::max (0, numSamples - 1), (int) (time * sampleRate));

        if (mode == Mode::player)
            playerAction (midi, position);
        else if (mode == Mode::garbage)
            garbageEvent (midi, position);

        ++events;
        untilNextEvent = (mode == Mode::garbage ? 0.02 : 0.12) * random.nextDouble();
    }

    // With 10 ms blocks and a 25 ms wait, 15 ms and then 5 ms remain, and the event lands 5 ms
    // into the third block.
    untilNextEvent -= blockSeconds - time;
    stretchLeft -= blockSeconds;
    if (stretchLeft <= 0.0)
        startStretch();
}

void ChaosMidi::add (juce::MidiBuffer& midi, const juce::MidiMessage& message, int position)
{
    midi.addEvent (message, position);
    ++added;
}

void ChaosMidi::playerAction (juce::MidiBuffer& midi, int position)
{
    const auto pick = random.nextInt (100);
    const auto channel = playerChannels[(std::size_t) random.nextInt ((int) playerChannels.size())];

    // When the list is full these picks release a key instead; when it is empty, picks 40 to 79
    // move the pedal.
    if (pick < 40 && (int) heldKeys.size() < maxHeldKeys)
    {
        const auto root = 28 + random.nextInt (60);
        static constexpr std::array<std::array<int, 4>, 4> shapes { { { 0, 4, 7, 12 }, { 0, 3, 7, 10 }, { 0, 5, 7, 14 }, { 0, 4, 8, 11 } } };
        const auto& shape = shapes[(std::size_t) random.nextInt ((int) shapes.size())];

        for (int n = 1 + random.nextInt (4); n > 0; --n)
        {
            // The highest note is 87 + 14 = 101. Velocity starts at 1, since a note-on with 0
            // means release.
            const auto note = root + shape[(std::size_t) n - 1];
            add (midi, juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), position);
            heldKeys.push_back ({ channel, note });
        }
    }
    else if (pick < 80 && ! heldKeys.empty())
    {
        const auto index = (std::size_t) random.nextInt ((int) heldKeys.size());
        const auto key = heldKeys[index];
        heldKeys.erase (heldKeys.begin() + (std::ptrdiff_t) index);

        // Many keyboards send a note-on with velocity 0 instead of a note-off.
        add (midi,
             random.nextBool() ? juce::MidiMessage::noteOff (key.channel, key.note, (juce::uint8) random.nextInt (128))
                               : juce::MidiMessage::noteOn (key.channel, key.note, (juce::uint8) 0),
             position);
    }
    else if (pick < 94)
    {
        add (midi, juce::MidiMessage::controllerEvent (channel, 64, random.nextInt (128)), position);
    }
    else if (pick < 97)
    {
        add (midi, juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), position);
    }
    else
    {
        static constexpr std::array<int, 6> resets { 120, 121, 123, 124, 126, 127 };
        add (midi, juce::MidiMessage::controllerEvent (channel, resets[(std::size_t) random.nextInt ((int) resets.size())], 0), position);
        // Whichever of the six went out, the channel's keys are forgotten and get no later
        // release.
        heldKeys.erase (std::remove_if (heldKeys.begin(), heldKeys.end(), [channel] (const HeldKey& key) { return key.channel == channel; }),
                        heldKeys.end());
    }
}

void ChaosMidi::garbageEvent (juce::MidiBuffer& midi, int position)
{
    std::array<std::uint8_t, 24> bytes {};
    for (auto& byte : bytes)
        byte = (std::uint8_t) random.nextInt (256);

    // Status bytes are the interesting part; a data byte first adds nothing to the buffer.
    if (random.nextInt (4) != 0)
        bytes[0] |= 0x80;

    const auto length = random.nextInt (8) == 0 ? 1 + random.nextInt ((int) bytes.size()) : 1 + random.nextInt (3);
    // addEvent stores nothing when it finds no valid event, so the size shows whether to count
    // one.
    const auto sizeBefore = midi.data.size();
    midi.addEvent (bytes.data(), length, position);
    if (midi.data.size() > sizeBefore)
        ++added;
}
