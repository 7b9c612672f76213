#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// The analysis frame and the two transforms of the spectrum analysis: a long FFT over the whole
// frame for the bass and a short FFT over its newest half, sized by the sample rate.
// Lives on the message thread.
class SpectrumAnalyser
{
public:
    // Builds buffers, FFTs and windows only when the sizes change; otherwise keeps the frame as it is.
    void prepare (double sampleRate);

    // Zeroes the frame so that the first analysis comes after shortSize new samples.
    void restartFrame() noexcept;

    int shortSize = 0;
    int longSize = 0;
    int hopSize = 0;
    std::vector<float> frame; // oldest first
    int frameFill = 0;
    std::vector<float> shortFftData;
    std::vector<float> longFftData;
    std::unique_ptr<juce::dsp::FFT> shortFft;
    std::unique_ptr<juce::dsp::FFT> longFft;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> shortWindow;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> longWindow;
};
