/*
 * Finds the key of a passage by computing the Pearson correlation of its pitch-class profile with
 * 24 rotated key profiles. Unusable input is turned away first, then the candidates are scored and
 * sorted, and the best two are returned with the gap between them. Scaling the whole profile
 * leaves the correlations unchanged.
 */
#include "KeyEstimate.h"

#include "NoteNumber.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace
{
using Profile = std::array<double, 12>;

// Krumhansl-Kessler probe-tone profiles, indexed by semitones above the tonic.
constexpr Profile majorProfile { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr Profile minorProfile { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

constexpr double spreadFloor = 1.0e-12;
constexpr double countGate = 0.08;
constexpr int minimumClasses = 3;

constexpr std::array<std::string_view, 12> tonicNames {
    "C", "C# / Db", "D", "D# / Eb", "E", "F", "F# / Gb", "G", "G# / Ab", "A", "A# / Bb", "B"
};

double mean (const Profile& values)
{
    double sum = 0.0;
    for (const auto value : values)
        sum += value;
    return sum / 12.0;
}
} // namespace

KeyEstimate estimateKey (const Profile& profile)
{
    // This must come first: a NaN would upset the search for the maximum and spread through every
    // sum.
    for (const auto value : profile)
        if (! std::isfinite (value) || value < 0.0)
            return {};

    const auto profileMean = mean (profile);
    const auto maximum = *std::max_element (profile.begin(), profile.end());

    int count = 0;
    double sumOfSquares = 0.0;

    for (const auto value : profile)
    {
        // A class counts when it exceeds 8 % of the strongest one: with a maximum of 3.0 it needs
        // more than 0.24. In an all-zero profile none counts.
        if (value > countGate * maximum)
            ++count;

        sumOfSquares += (value - profileMean) * (value - profileMean);
    }

    // A flat profile has no spread, and the correlation would divide by zero. One or two classes
    // are too few to tell a key.
    if (profileMean <= spreadFloor || sumOfSquares <= spreadFloor || count < minimumClasses)
        return {};

    std::array<KeyCandidate, 24> candidates;
    std::size_t next = 0;

    for (const auto* keyProfile : { &majorProfile, &minorProfile })
    {
        const auto keyMean = mean (*keyProfile);

        for (std::size_t tonic = 0; tonic < 12; ++tonic)
        {
            double numerator = 0.0;
            double keySumOfSquares = 0.0;

            for (std::size_t pc = 0; pc < 12; ++pc)
            {
                // Rotates the key profile so that its entry 0 falls on the tonic. For tonic 9 (A)
                // and pitch class 0 (C) the index is (0 + 12 - 9) % 12 = 3, the minor third.
                // Adding 12 keeps the unsigned difference from wrapping.
                const auto y = (*keyProfile)[(pc + 12 - tonic) % 12] - keyMean;
                numerator += (profile[pc] - profileMean) * y;
                keySumOfSquares += y * y;
            }

            // A profile so large that its spread overflows has no usable correlation.
            const auto spreads = keySumOfSquares * sumOfSquares;
            if (! std::isfinite (spreads))
                return {};

            candidates[next++] = { (int) tonic, keyProfile == &minorProfile, numerator / std::sqrt (spreads) };
        }
    }

    // Insertion sort: stable, so ties keep major before minor and the lower tonic first, and it
    // needs no buffer, unlike std::stable_sort.
    for (std::size_t i = 1; i < candidates.size(); ++i)
    {
        const auto candidate = candidates[i];
        auto j = i;

        for (; j > 0 && candidate.correlation > candidates[j - 1].correlation; --j)
            candidates[j] = candidates[j - 1];

        candidates[j] = candidate;
    }

    // After the descending sort the margin can't be negative; it is 0 when the two best keys tie.
    return { true, candidates[0], candidates[1], candidates[0].correlation - candidates[1].correlation };
}

std::string keyName (KeyCandidate key)
{
    return std::string (tonicNames[(std::size_t) pitchClassOf (key.tonic)]) + (key.minor ? " minor" : " major");
}
