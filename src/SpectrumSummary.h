#pragma once

#include <array>
#include <vector>

// One band of one magnitude spectrum. The magnitudes belong to the FFT work buffer they point into.
struct SpectralBand
{
    const float* magnitudes = nullptr;
    int size = 0;       // FFT length N of that buffer
    double minHz = 0.0; // inclusive
    double maxHz = 0.0; // exclusive
};

// A picked spectral peak: its interpolated frequency, its bin's magnitude divided by N and the
// bin width of the band it came from.
struct SpectralPeak
{
    double frequency = 0.0;
    double magnitude = 0.0;
    double binHz = 0.0;
};

// The sounding fundamentals at or below 2100 Hz, folded onto the 12 pitch classes (C = 0).
struct SpectrumSummary
{
    std::array<double, 12> chroma {};          // sum of the squared magnitudes per class
    double dominantFrequency = 0.0;            // Hz of the strongest fundamental, 0 for none
    std::array<double, 12> lowestFrequency {}; // Hz of the lowest fundamental per class, 0 for none
};

// Picks the peaks of every band, drops those under 8 % of the strongest in-band bin and those
// that sit on a harmonic (2 to 32) of a lower peak, and summarises the rest.
SpectrumSummary summariseSpectrum (const std::vector<SpectralBand>& bands, double sampleRate);
