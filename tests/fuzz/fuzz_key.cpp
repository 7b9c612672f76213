// Arbitrary doubles into estimateKey: a usable profile gives a valid estimate of two different
// keys with correlations in [-1, 1] and their margin, any other profile exactly the invalid
// estimate; keyName gives only the 24 key names.
//
// Input layout, one call per record of 101 bytes (a short last record reads as zeros):
//   12 doubles profile, taken as raw bytes; then a 32-bit tonic and a byte whose low bit is the
//   mode, which keyName also names.

#include "FuzzTarget.h"
#include "KeyEstimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
using Profile = std::array<double, 12>;

constexpr Profile majorKey { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr Profile minorKey { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

const std::array<std::string, 12> tonicNames {
    "C", "C# / Db", "D", "D# / Eb", "E", "F", "F# / Gb", "G", "G# / Ab", "A", "A# / Bb", "B"
};

// A correlation is a quotient of two rounded sums; for a profile that is a key profile itself it
// can come out a few ulps beyond 1.
constexpr double correlationRounding = 1.0e-12;

double meanOf (const Profile& values)
{
    double sum = 0.0;
    for (const auto value : values)
        sum += value;
    return sum / 12.0;
}

double spreadOf (const Profile& values, double mean)
{
    double sum = 0.0;
    for (const auto value : values)
        sum += (value - mean) * (value - mean);
    return sum;
}

enum class Usability
{
    unusable,
    usable,
    mayOverflow // usable, but the product of the two spreads is at or near the largest double: the
                // code refuses a correlation it cannot compute
};

Usability usabilityOf (const Profile& profile)
{
    auto maximum = 0.0;
    for (const auto value : profile)
    {
        if (! std::isfinite (value) || value < 0.0)
            return Usability::unusable;
        maximum = value > maximum ? value : maximum;
    }

    int count = 0;
    for (const auto value : profile)
        count += value > 0.08 * maximum ? 1 : 0;

    const auto mean = meanOf (profile);
    const auto spread = spreadOf (profile, mean);

    if (mean <= 1.0e-12 || spread <= 1.0e-12 || count < 3)
        return Usability::unusable;

    const auto keySpread = std::max (spreadOf (majorKey, meanOf (majorKey)), spreadOf (minorKey, meanOf (minorKey)));
    return std::isfinite (spread * keySpread * 1.000001) ? Usability::usable : Usability::mayOverflow;
}

bool isZeroCandidate (const KeyCandidate& c)
{
    return c.tonic == 0 && ! c.minor && c.correlation == 0.0 && ! std::signbit (c.correlation);
}

bool isInvalid (const KeyEstimate& e)
{
    return ! e.valid && isZeroCandidate (e.best) && isZeroCandidate (e.second) && e.margin == 0.0 && ! std::signbit (e.margin);
}

std::string expectedName (int tonic, bool minor)
{
    return tonicNames[(std::size_t) tonic] + (minor ? " minor" : " major");
}

bool isKeyName (const std::string& name)
{
    for (int tonic = 0; tonic < 12; ++tonic)
        if (name == expectedName (tonic, false) || name == expectedName (tonic, true))
            return true;
    return false;
}

void checkCandidate (const KeyCandidate& c)
{
    require (c.tonic >= 0 && c.tonic <= 11, "a tonic lies outside 0..11");
    require (std::isfinite (c.correlation), "a correlation is not finite");
    require (std::abs (c.correlation) <= 1.0 + correlationRounding, "a correlation lies outside [-1, 1]");
    require (keyName (c) == expectedName (c.tonic, c.minor), "keyName does not name the candidate's key");
}

void check (const Profile& profile, const KeyEstimate& e)
{
    const auto usability = usabilityOf (profile);

    if (! e.valid)
    {
        require (isInvalid (e), "an invalid estimate is not the value-initialised one");
        require (usability != Usability::usable, "a usable profile gave the invalid estimate");
        return;
    }

    require (usability != Usability::unusable, "an unusable profile gave a valid estimate");
    checkCandidate (e.best);
    checkCandidate (e.second);
    require (e.best.tonic != e.second.tonic || e.best.minor != e.second.minor, "the runner-up is the best key again");
    require (e.best.correlation >= e.second.correlation, "the runner-up correlates better than the best key");
    require (e.margin == e.best.correlation - e.second.correlation, "the margin is not the difference of the correlations");
    require (e.margin >= 0.0, "the margin is negative");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzInput input (data, size);

    do
    {
        Profile profile;
        for (auto& value : profile)
            value = input.next<double>();

        check (profile, estimateKey (profile));

        const KeyCandidate named { input.next<std::int32_t>(), (input.next<std::uint8_t>() & 1) != 0, 0.0 };
        const auto name = keyName (named);
        require (isKeyName (name), "keyName gave a text that is no key name");
        if (named.tonic >= 0 && named.tonic <= 11)
            require (name == expectedName (named.tonic, named.minor), "keyName misnamed a tonic in 0..11");
    } while (input.hasMore());

    return 0;
}
