#pragma once

#include <array>
#include <string>

// One key and how well the passage fits it.
struct KeyCandidate
{
    int tonic = 0;
    bool minor = false;
    double correlation = 0.0;
};

// The passage key with its runner-up. The value-initialised estimate is the invalid one.
struct KeyEstimate
{
    bool valid = false;
    KeyCandidate best;
    KeyCandidate second;
    double margin = 0.0;
};

// Correlates a pitch-class profile of the passage with the major and minor key profiles at all
// twelve tonics. Only the proportions of the profile matter; unusable profiles give the invalid estimate.
KeyEstimate estimateKey (const std::array<double, 12>& profile);

// "A minor", "C# / Db major", ...
std::string keyName (KeyCandidate key);
