/*
 * Checks estimateKey, which ranks major and minor keys by how well a 12-value pitch class profile
 * fits them, and keyName, which turns a candidate into text. Small helpers build the profiles, and
 * referenceCorrelation works out the expected score separately with the textbook formula. The
 * tests cover known chords, the full ranking, the limits of usable input, and ties. Pitch classes
 * count up from C = 0 throughout.
 */
#include "KeyEstimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Profile = std::array<double, 12>;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

constexpr int C = 0, E = 4, G = 7, A = 9;

Profile onesOn (std::initializer_list<int> pitchClasses)
{
    Profile profile {};
    for (const auto pitchClass : pitchClasses)
        profile[(size_t) pitchClass] = 1.0;
    return profile;
}

Profile scaled (Profile profile, double factor)
{
    for (auto& value : profile)
        value *= factor;
    return profile;
}

// The profile is passed by value, so the caller's copy keeps its old entry.
Profile with (Profile profile, int pitchClass, double value)
{
    profile[(size_t) pitchClass] = value;
    return profile;
}

// An invalid estimate must also carry neutral contents: both candidates are tonic 0, major, with
// correlation 0, and the margin is 0. A caller that skips the valid flag then finds no leftovers
// of a failed calculation.
void expectInvalid (const KeyEstimate& estimate)
{
    EXPECT_FALSE (estimate.valid);
    for (const auto* candidate : { &estimate.best, &estimate.second })
    {
        EXPECT_EQ (candidate->tonic, 0);
        EXPECT_FALSE (candidate->minor);
        EXPECT_EQ (candidate->correlation, 0.0);
    }
    EXPECT_EQ (estimate.margin, 0.0);
}

// Pearson correlation of the passage with the key profile, by rotating the passage to the tonic
// and using the textbook formula.
double referenceCorrelation (const Profile& passage, int tonic, bool minor)
{
    const Profile majorKey { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
    const Profile minorKey { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };
    const auto& key = minor ? minorKey : majorKey;

    Profile relative {};
    // Entry 0 becomes the tonic and the others follow as intervals above it. For tonic 9, interval
    // 3 reads class (9 + 3) % 12 = 0, so C is seen as the minor third of A.
    for (int interval = 0; interval < 12; ++interval)
        relative[(size_t) interval] = passage[(size_t) ((tonic + interval) % 12)];

    const auto n = 12.0;
    const auto sumX = std::accumulate (relative.begin(), relative.end(), 0.0);
    const auto sumY = std::accumulate (key.begin(), key.end(), 0.0);
    const auto sumXY = std::inner_product (relative.begin(), relative.end(), key.begin(), 0.0);
    const auto sumXX = std::inner_product (relative.begin(), relative.end(), relative.begin(), 0.0);
    const auto sumYY = std::inner_product (key.begin(), key.end(), key.begin(), 0.0);

    // The root is zero for a profile whose values are all equal, so this works only for passages
    // that vary.
    return (n * sumXY - sumX * sumY) / std::sqrt ((n * sumXX - sumX * sumX) * (n * sumYY - sumY * sumY));
}

struct KeyCase
{
    std::string name;
    Profile profile;
    KeyCandidate best;
    KeyCandidate second;
    double margin;
};

// The expected numbers are rounded to four decimals, hence the tolerance of 0.00005 on the
// correlations. The margin is rounded by itself: for C E G the rounded scores differ by 0.0736,
// but 0.0735 is listed, so the margin check allows 0.0001.
const std::vector<KeyCase> keyCases {
    { "C E G", onesOn ({ C, E, G }), { C, false, 0.8338 }, { E, true, 0.7602 }, 0.0735 },
    { "A C E", onesOn ({ A, C, E }), { A, true, 0.8886 }, { C, false, 0.6007 }, 0.2879 },
    { "the C major scale", onesOn ({ 0, 2, 4, 5, 7, 9, 11 }), { C, false, 0.7564 }, { A, true, 0.7121 }, 0.0443 },
};
} // namespace

TEST (EstimateKey, KnownProfiles)
{
    for (const auto& testCase : keyCases)
    {
        // Multiplying a profile by a positive factor does not change its Pearson correlation, so
        // loudness must affect neither the keys nor the scores.
        for (const auto factor : { 1.0, 5.0, 0.001 })
        {
            SCOPED_TRACE (testCase.name + " times " + std::to_string (factor));
            const auto estimate = estimateKey (scaled (testCase.profile, factor));

            ASSERT_TRUE (estimate.valid);
            EXPECT_EQ (estimate.best.tonic, testCase.best.tonic);
            EXPECT_EQ (estimate.best.minor, testCase.best.minor);
            EXPECT_NEAR (estimate.best.correlation, testCase.best.correlation, 0.00005);
            EXPECT_EQ (estimate.second.tonic, testCase.second.tonic);
            EXPECT_EQ (estimate.second.minor, testCase.second.minor);
            EXPECT_NEAR (estimate.second.correlation, testCase.second.correlation, 0.00005);
            EXPECT_NEAR (estimate.margin, testCase.margin, 0.0001);
            // Exact equality is intended: the margin must be the plain difference of the two
            // reported scores, not a rounded or separately computed value.
            EXPECT_EQ (estimate.margin, estimate.best.correlation - estimate.second.correlation);
        }
    }
}

TEST (EstimateKey, RanksLikeAPlainPearsonCorrelation)
{
    const std::vector<Profile> profiles {
        onesOn ({ C, E, G }),
        onesOn ({ 2, 5, 9 }),
        { 0.9, 0.0, 0.4, 0.1, 0.7, 0.3, 0.05, 0.8, 0.0, 0.35, 0.2, 0.45 },
        { 3.0, 0.5, 1.0, 2.5, 0.2, 1.2, 0.1, 2.0, 1.8, 0.3, 1.1, 0.6 },
        { 0.0, 4.0, 0.0, 1.5, 0.0, 0.0, 3.0, 0.0, 2.0, 0.0, 1.0, 0.5 },
    };

    for (const auto& profile : profiles)
    {
        const auto estimate = estimateKey (profile);
        ASSERT_TRUE (estimate.valid);

        std::vector<KeyCandidate> ranked;
        // Lists all 24 keys, major before minor and tonics upwards. The stable sort keeps that
        // order for equal scores.
        for (const auto minor : { false, true })
            for (int tonic = 0; tonic < 12; ++tonic)
                ranked.push_back ({ tonic, minor, referenceCorrelation (profile, tonic, minor) });
        std::stable_sort (ranked.begin(), ranked.end(),
                          [] (const auto& a, const auto& b) { return a.correlation > b.correlation; });

        for (const auto& [actual, expected] : { std::pair { estimate.best, ranked[0] }, std::pair { estimate.second, ranked[1] } })
        {
            EXPECT_EQ (actual.tonic, expected.tonic);
            EXPECT_EQ (actual.minor, expected.minor);
            // The reference adds its sums in another way, so the last digits may differ through
            // rounding.
            EXPECT_NEAR (actual.correlation, expected.correlation, 1.0e-12);
        }
    }
}

TEST (EstimateKey, UnusableProfilesAreInvalid)
{
    const std::vector<std::pair<std::string, Profile>> cases {
        { "two classes", onesOn ({ C, G }) },
        { "all zero", {} },
        { "all equal", scaled (onesOn ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }), 0.7) },
        { "a negative value", with (onesOn ({ C, E, G }), A, -0.001) },
        { "an infinity", with (onesOn ({ C, E, G }), A, infinity) },
        { "a NaN", with (onesOn ({ C, E, G }), A, notANumber) },
        { "the third class at exactly 8 % of the strongest", with (onesOn ({ C, E }), G, 0.08) },
        { "a spread at the floor", scaled (onesOn ({ C, E, G }), 6.0e-7) },
        { "values whose sum overflows", scaled (onesOn ({ C, E, G }), 1.0e308) },
        { "values whose spread overflows", scaled (onesOn ({ C, E, G }), 1.0e160) },
    };

    for (const auto& [name, profile] : cases)
    {
        SCOPED_TRACE (name);
        expectInvalid (estimateKey (profile));
    }
}

// The counterparts that just pass. A third class at 9 % is enough where 8 % was not, so the limit
// itself is excluded. The factor 7.0e-7 gives 2.25f² of about 1.1e-12, and 1.0e150 squares to
// 1.0e300, which still fits. Negative zero is not less than zero, so it does not count as a
// negative value.
TEST (EstimateKey, EdgesOfValidity)
{
    const std::vector<std::pair<std::string, Profile>> cases {
        { "the third class at 9 % of the strongest", with (onesOn ({ C, E }), G, 0.09) },
        { "a negative zero counts as zero", with (onesOn ({ C, E, G }), A, -0.0) },
        { "a spread just above the floor", scaled (onesOn ({ C, E, G }), 7.0e-7) },
        { "large values", scaled (onesOn ({ C, E, G }), 1.0e150) },
    };

    for (const auto& [name, profile] : cases)
    {
        SCOPED_TRACE (name);
        const auto estimate = estimateKey (profile);
        EXPECT_TRUE (estimate.valid);
        EXPECT_TRUE (std::isfinite (estimate.best.correlation));
        EXPECT_GE (estimate.margin, 0.0);
    }
}

// Between equal scores the lower tonic comes first. Moving the classes 0, 1, 6, 7 up by 6 gives 6,
// 7, 0, 1, the same set, so tonics 0 and 6 must score exactly alike and leave a margin of 0.
TEST (EstimateKey, TiesKeepTheEarlierCandidate)
{
    // The passage repeats every tritone, so C major and F# major fit it equally well.
    const auto estimate = estimateKey (onesOn ({ 0, 1, 6, 7 }));

    ASSERT_TRUE (estimate.valid);
    EXPECT_EQ (estimate.best.tonic, 0);
    EXPECT_FALSE (estimate.best.minor);
    EXPECT_EQ (estimate.second.tonic, 6);
    EXPECT_FALSE (estimate.second.minor);
    EXPECT_EQ (estimate.best.correlation, estimate.second.correlation);
    EXPECT_EQ (estimate.margin, 0.0);
    EXPECT_NEAR (estimate.best.correlation, referenceCorrelation (onesOn ({ 0, 1, 6, 7 }), 6, false), 1.0e-12);
}

// The name depends on tonic and mode alone, so the correlations passed in are arbitrary and even
// negative. The five black keys show both their sharp and their flat name.
TEST (KeyName, EveryTonicAndMode)
{
    const std::vector<std::string> tonics { "C", "C# / Db", "D", "D# / Eb", "E", "F",
                                            "F# / Gb", "G", "G# / Ab", "A", "A# / Bb", "B" };

    for (int tonic = 0; tonic < 12; ++tonic)
    {
        EXPECT_EQ (keyName ({ tonic, false, 0.5 }), tonics[(size_t) tonic] + " major");
        EXPECT_EQ (keyName ({ tonic, true, -0.5 }), tonics[(size_t) tonic] + " minor");
    }

    EXPECT_EQ (keyName ({ 9, true, 0.0 }), "A minor");
    EXPECT_EQ (keyName ({ 1, false, 0.0 }), "C# / Db major");
}
