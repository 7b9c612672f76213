/*
 * Builds test audio by adding up sine partials. A partial list, written by hand or made by
 * harmonicPartials, goes into a ToneGenerator, whose sample counter runs on between calls, so
 * blocks taken one after another join without a phase jump. tone makes a fresh generator for each
 * call and so starts at time zero.
 */
#include "TestSignals.h"

#include <cmath>

namespace testsignals
{
double noteFrequency (int midiNote, double cents)
{
    // Note 60 lies nine semitones below A4: 440 * 2^(-9/12) is about 261.63 Hz.
    return 440.0 * std::pow (2.0, (midiNote - 69 + cents / 100.0) / 12.0);
}

std::vector<Partial> harmonicPartials (double fundamental, int count, double amplitude, double limitHz)
{
    std::vector<Partial> partials;
    for (int k = 1; k <= count && k * fundamental < limitHz; ++k)
        partials.push_back ({ k * fundamental, amplitude / k });
    return partials;
}

ToneGenerator::ToneGenerator (double rate, std::vector<Partial> partialsToPlay)
    : sampleRate (rate), partials (std::move (partialsToPlay))
{
}

std::vector<float> ToneGenerator::next (int count)
{
    const auto twoPi = 2.0 * std::acos (-1.0);
    std::vector<float> samples ((std::size_t) count);

    for (auto& sample : samples)
    {
        const auto time = (double) position++ / sampleRate;
        double value = 0.0;

        // The 0.7 radian step per index staggers the starting phases.
        for (std::size_t k = 0; k < partials.size(); ++k)
            value += partials[k].amplitude * std::sin (twoPi * partials[k].frequency * time + 0.7 * (double) k);

        sample = (float) value;
    }

    return samples;
}

std::vector<float> tone (double sampleRate, const std::vector<Partial>& partials, int count)
{
    return ToneGenerator (sampleRate, partials).next (count);
}

void append (std::vector<float>& samples, const std::vector<float>& more)
{
    samples.insert (samples.end(), more.begin(), more.end());
}
} // namespace testsignals
