/*
 * Checks the addresses of the two web pages, first with the base address taken from the build
 * setting and then with bases supplied by the test. Expected values are complete literal
 * addresses, and the second test also takes each URL apart again, so a wrongly joined path or
 * query shows up as a wrong part as well as a wrong string.
 */
#include "MakerWebsite.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (MakerWebsite, TheBaseAddressIsTheBuildSetting)
{
    EXPECT_EQ (MakerWebsite::baseUrl(), TUNER_WEBSITE_BASE_URL);
    // toString (true) includes the query parameters; with false, the section and product would be
    // missing from the compared text.
    EXPECT_EQ (MakerWebsite::downloadsPage().toString (true), juce::String (TUNER_WEBSITE_BASE_URL) + "/account?section=downloads");
    EXPECT_EQ (MakerWebsite::supportPage().toString (true), juce::String (TUNER_WEBSITE_BASE_URL) + "/support?product=tuner");
}

TEST (MakerWebsite, BothPagesAreFormedFromTheBaseAddress)
{
    struct Case
    {
        const char* base;
        const char* downloads;
        const char* support;
    };
    // Neither base ends in a slash: the expected addresses show it being added between base and
    // path. The second base carries a port, which has to survive in the result.
    const std::vector<Case> cases {
        { "https://www.example.test", "https://www.example.test/account?section=downloads", "https://www.example.test/support?product=tuner" },
        { "http://localhost:8080", "http://localhost:8080/account?section=downloads", "http://localhost:8080/support?product=tuner" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.base);
        const auto downloads = MakerWebsite::downloadsPage (c.base);
        const auto support = MakerWebsite::supportPage (c.base);
        EXPECT_EQ (downloads.toString (true), c.downloads);
        EXPECT_EQ (support.toString (true), c.support);

        // Read back as parts: the path and the one query parameter of each page.
        EXPECT_EQ (downloads.getSubPath(), "account");
        EXPECT_EQ (downloads.getParameterNames(), juce::StringArray { "section" });
        EXPECT_EQ (downloads.getParameterValues(), juce::StringArray { "downloads" });
        EXPECT_EQ (support.getSubPath(), "support");
        EXPECT_EQ (support.getParameterNames(), juce::StringArray { "product" });
        EXPECT_EQ (support.getParameterValues(), juce::StringArray { "tuner" });
        EXPECT_EQ (support.getDomain(), downloads.getDomain());
    }
}
} // namespace
