/*
 * Checks that the processor's audio callbacks never call operator new, using the counter from
 * AllocationCounter. All blocks are made before the measuring starts, so their own allocations are
 * not counted. A small test first shows that the counter does notice an allocation, without which
 * a result of zero would prove nothing.
 */
#include "AllocationCounter.h"
#include "TunerProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct Block
{
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    bool bypassed;
};

std::vector<Block> randomBlocks (int count, juce::Random& random)
{
    std::vector<Block> blocks;
    blocks.reserve ((size_t) count);

    for (int b = 0; b < count; ++b)
    {
        // From 0 to 2 channels and 0 to 4096 samples, so empty buffers occur too.
        const auto numChannels = random.nextInt (3);
        const auto numSamples = random.nextInt (4097);
        Block block { juce::AudioBuffer<float> (numChannels, numSamples), {}, random.nextInt (10) == 0 };

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                block.audio.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        for (int event = random.nextInt (9); event > 0; --event)
        {
            // The first byte always has its top bit set, like a status byte, but the others may be
            // any value, so malformed messages are included.
            std::uint8_t bytes[3] { (std::uint8_t) (0x80 | random.nextInt (128)),
                                    (std::uint8_t) random.nextInt (256),
                                    (std::uint8_t) random.nextInt (256) };
            block.midi.addEvent (bytes, 1 + random.nextInt (3), random.nextInt (juce::jmax (1, numSamples)));
        }

        blocks.push_back (std::move (block));
    }

    return blocks;
}
} // namespace

TEST (AllocationCounter, SeesAnAllocationInsideTheScope)
{
    allocation::CountingScope scope;
    auto value = std::make_unique<int> (3);
    EXPECT_EQ (scope.allocations(), 1u);
    EXPECT_EQ (*value, 3);
}

TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    juce::Random random (20261219);
    auto processor = std::make_unique<TunerProcessor>();
    processor->prepareToPlay (48000.0, 4096);

    auto blocks = randomBlocks (10000, random);
    std::size_t allocations = 0;

    for (auto& block : blocks)
    {
        allocation::CountingScope scope;
        if (block.bypassed)
            processor->processBlockBypassed (block.audio, block.midi);
        else
            processor->processBlock (block.audio, block.midi);
        // Read inside the loop, because the next scope sets the count back to zero.
        allocations += scope.allocations();

        // This loop never reads the fifo. Emptying it below 4096 free places leaves room for the
        // longest block.
        if (processor->fifo.getFreeSpace() < 4096)
            processor->fifo.reset();
    }

    EXPECT_EQ (allocations, 0u);
}
