#pragma once

#include <cstdint>
#include <vector>

// Signals synthesised for the analysis tests.
namespace testsignals
{
struct Partial
{
    double frequency;
    double amplitude;
};

// Equal temperament at A4 = 440 Hz, written from the octave ratio rather than from a logarithm.
double noteFrequency (int midiNote, double cents = 0.0);

// Harmonics 1 .. count at amplitude / k, leaving out those at or above the limit.
std::vector<Partial> harmonicPartials (double fundamental, int count, double amplitude, double limitHz);

// A steady sum of sine partials whose phase runs on across calls.
class ToneGenerator
{
public:
    ToneGenerator (double sampleRate, std::vector<Partial> partials);

    std::vector<float> next (int count);

private:
    double sampleRate;
    std::vector<Partial> partials;
    std::int64_t position = 0;
};

// count samples of the partials, from the start.
std::vector<float> tone (double sampleRate, const std::vector<Partial>& partials, int count);

void append (std::vector<float>& samples, const std::vector<float>& more);
} // namespace testsignals
