/*
 * Checks what a host sees of TunerProcessor apart from its audio: saved state, accepted bus
 * layouts, identity, programs, and the buses and timer it starts with. The state is three
 * little-endian 32-bit integers: a leading 1, a reserved word and the editor width. The state
 * tests build such blocks byte by byte, restore them, and compare editorWidth or the bytes saved
 * again.
 */
#include "TunerProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the bytes out, because the memory block they lie in ends with this call.
std::vector<std::uint8_t> stateBytes (TunerProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    return { bytes, bytes + block.getSize() };
}

std::vector<std::uint8_t> littleEndianInts (std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes;
    // Emits the lowest byte first whatever the machine's own byte order: 600 is 0x0258 and becomes
    // 58 02 00 00. The cast to unsigned keeps the shift free of sign bits for negative values.
    for (auto value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back ((std::uint8_t) (((std::uint32_t) value >> shift) & 0xFF));
    return bytes;
}

void restore (TunerProcessor& processor, const std::vector<std::uint8_t>& bytes)
{
    processor.setStateInformation (bytes.data(), (int) bytes.size());
}
} // namespace

TEST (TunerProcessorState, FreshProcessorWritesTheDefaultTwelveBytes)
{
    TunerProcessor processor;
    // Leading 1, reserved word 0, width 0x0258 = 600.
    const std::vector<std::uint8_t> expected { 1, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 0 };
    EXPECT_EQ (stateBytes (processor), expected);
}

TEST (TunerProcessorState, WidthIsClampedIntoRange)
{
    struct Case { std::int32_t stored; std::int32_t expected; };
    // The range is 450 to 1200 with both ends included. The 32-bit extremes would expose a clamp
    // that overflows.
    constexpr Case cases[] { { 100, 450 }, { 5000, 1200 }, { -1, 450 }, { 700, 700 }, { 450, 450 }, { 1200, 1200 },
                             { INT32_MIN, 450 }, { INT32_MAX, 1200 } };

    for (const auto& c : cases)
    {
        // A new processor starts at width 600, which no case expects, so a restore that did
        // nothing would fail in each of them.
        TunerProcessor processor;
        restore (processor, littleEndianInts ({ 1, 0, c.stored }));
        EXPECT_EQ (processor.editorWidth.load(), c.expected) << "stored " << c.stored;
        // Saving writes the clamped width, not the stored one: 100 comes back as 450.
        EXPECT_EQ (stateBytes (processor), littleEndianInts ({ 1, 0, c.expected }));
    }
}

TEST (TunerProcessorState, BadBlocksChangeNothing)
{
    const auto full = littleEndianInts ({ 1, 0, 800 });

    std::vector<std::vector<std::uint8_t>> blocks;
    // Cuts a valid block to 0 through 11 bytes. At 8 to 11 bytes the first two words are complete
    // and just the width is missing or partial.
    for (size_t size = 0; size < 12; ++size)
        blocks.emplace_back (full.begin(), full.begin() + (std::ptrdiff_t) size);
    blocks.push_back (littleEndianInts ({ 2, 0, 800 }));
    blocks.push_back (littleEndianInts ({ 0, 0, 800 }));
    // Sixteen bytes: extra length does not make up for a wrong first word.
    blocks.push_back (littleEndianInts ({ 2, 0, 800, 1 }));

    for (const auto& block : blocks)
    {
        TunerProcessor processor;
        // 900 is neither the default 600 nor the 800 in the blocks, so both a reset and a wrongly
        // accepted block would show.
        processor.editorWidth.store (900);
        restore (processor, block);
        EXPECT_EQ (processor.editorWidth.load(), 900) << "block of " << block.size() << " bytes";
    }

    TunerProcessor processor;
    // The data is valid here and only the size is wrong, so the width has to stay at its default.
    processor.setStateInformation (full.data(), -1);
    EXPECT_EQ (processor.editorWidth.load(), 600);
}

TEST (TunerProcessorState, LongerBlockAndAnyReservedWordAreRead)
{
    TunerProcessor processor;
    // The fourth integer is ignored. As 1100 is itself a valid width, taking the last word instead
    // of the third would be noticed.
    restore (processor, littleEndianInts ({ 1, 0, 800, 1100 }));
    EXPECT_EQ (processor.editorWidth.load(), 800);

    restore (processor, littleEndianInts ({ 1, -123456, 1000 }));
    EXPECT_EQ (processor.editorWidth.load(), 1000);
}

TEST (TunerProcessorShell, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; juce::Array<Set> inputs; juce::Array<Set> outputs; bool supported; };

    // The first input and the first output must match and be mono or stereo. Matching alone is not
    // enough, as the LCR and quadraphonic cases show, and a missing or disabled bus is refused.
    const Case cases[] {
        { "mono to mono", { Set::mono() }, { Set::mono() }, true },
        { "stereo to stereo", { Set::stereo() }, { Set::stereo() }, true },
        { "mono to stereo", { Set::mono() }, { Set::stereo() }, false },
        { "stereo to mono", { Set::stereo() }, { Set::mono() }, false },
        { "disabled input", { Set::disabled() }, { Set::stereo() }, false },
        { "stereo to disabled output", { Set::stereo() }, { Set::disabled() }, false },
        { "no buses", {}, {}, false },
        { "no output bus", { Set::mono() }, {}, false },
        { "LCR to LCR", { Set::createLCR() }, { Set::createLCR() }, false },
        { "quadraphonic", { Set::quadraphonic() }, { Set::quadraphonic() }, false },
        { "further buses are not examined", { Set::mono(), Set::quadraphonic() }, { Set::mono(), Set::disabled() }, true },
    };

    // Asking about a layout does not apply it, so one processor can serve the whole table.
    TunerProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported) << c.name;
    }
}

TEST (TunerProcessorShell, IdentityAndPrograms)
{
    TunerProcessor processor;
    EXPECT_EQ (processor.getName(), "Tuner");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.getParameters().isEmpty());
    EXPECT_EQ (processor.getNumPrograms(), 1);

    // There is one program, number 0. Indices outside that range are accepted without effect, and
    // a rename leaves the name empty.
    for (int index : { -1, 0, 1, 7 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
        processor.changeProgramName (index, "Renamed");
        EXPECT_EQ (processor.getProgramName (index), juce::String());
    }
}

TEST (TunerProcessorShell, StartsWithStereoBusesAndTheTwentyHertzTick)
{
    TunerProcessor processor;
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.isTimerRunning());
    // In milliseconds: 1000 / 50 = 20 ticks a second. The timer already runs after construction,
    // with no call to prepare for playback.
    EXPECT_EQ (processor.getTimerInterval(), 50);
}
