#include "KeyEstimate.h"
#include "Reading.h"

#include <benchmark/benchmark.h>

namespace
{
// D F A C with some leakage into the other classes, as a frame of a played Dm7 gives.
const std::array<double, 12> dm7Chroma { 0.61, 0.01, 1.0, 0.02, 0.03, 0.74, 0.0, 0.05, 0.01, 0.83, 0.02, 0.04 };
const std::array<double, 12> dm7Lowest { 261.63, 0.0, 146.83, 0.0, 0.0, 174.61, 0.0, 392.0, 0.0, 220.0, 0.0, 0.0 };

// A passage that has moved around C major for a while.
const std::array<double, 12> passageProfile { 9.2, 0.4, 5.1, 0.7, 7.3, 4.8, 0.9, 8.1, 0.6, 5.5, 1.1, 3.2 };
} // namespace

static void buildReadingOfAChord (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (buildReading (dm7Chroma, 146.83, -1, dm7Lowest));
}
BENCHMARK (buildReadingOfAChord);

static void estimateKeyOfAPassage (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (estimateKey (passageProfile));
}
BENCHMARK (estimateKeyOfAPassage);
