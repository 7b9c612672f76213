/*
 * Sizes and allocates everything the two transforms need for a sample rate. prepare() has to run
 * before the buffers or FFT objects are used, as the sizes start at 0 and the pointers empty.
 */
#include "SpectrumAnalyser.h"

#include <algorithm>

namespace
{
constexpr int baseShortOrder = 12; // 4096 points
constexpr int baseLongOrder = 13;  // 8192 points
constexpr int baseHopSize = 2048;

// The sizes double at 88.2 kHz and again at 176.4 kHz, so the bins stay about as wide in Hz.
int sizeFactorOrder (double sampleRate)
{
    if (sampleRate >= 176400.0)
        return 2;

    if (sampleRate >= 88200.0)
        return 1;

    return 0;
}

// Normalising scales the window to an average gain of 1, which makes up for the level lost to its
// tapered ends.
std::unique_ptr<juce::dsp::WindowingFunction<float>> makeHannWindow (int size)
{
    return std::make_unique<juce::dsp::WindowingFunction<float>> ((std::size_t) size,
                                                                  juce::dsp::WindowingFunction<float>::hann,
                                                                  true,
                                                                  0.0f);
}
} // namespace

void SpectrumAnalyser::prepare (double sampleRate)
{
    const auto factorOrder = sizeFactorOrder (sampleRate);
    const auto shortOrder = baseShortOrder + factorOrder;
    const auto longOrder = baseLongOrder + factorOrder;

    if (shortSize == (1 << shortOrder) && longSize == (1 << longOrder))
        return;

    shortSize = 1 << shortOrder;
    longSize = 1 << longOrder;
    // At 96 kHz the factor order is 1, giving sizes of 8192 and 16384 and a hop of 4096.
    hopSize = baseHopSize << factorOrder;

    frame.assign ((std::size_t) longSize, 0.0f);
    // JUCE's real-input transforms work in place and need room for twice the FFT length.
    shortFftData.assign (2 * (std::size_t) shortSize, 0.0f);
    longFftData.assign (2 * (std::size_t) longSize, 0.0f);

    shortFft = std::make_unique<juce::dsp::FFT> (shortOrder);
    longFft = std::make_unique<juce::dsp::FFT> (longOrder);

    shortWindow = makeHannWindow (shortSize);
    longWindow = makeHannWindow (longSize);

    restartFrame();
}

void SpectrumAnalyser::restartFrame() noexcept
{
    std::fill (frame.begin(), frame.end(), 0.0f);
    // The older part counts as already filled with silence: at the base sizes the fill starts at
    // 4096 of 8192.
    frameFill = longSize - shortSize;
}
