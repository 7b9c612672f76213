/*
 * Appends fixed paths and queries to a base address, which defaults to the one compiled in through
 * a macro.
 */
#include "MakerWebsite.h"

namespace MakerWebsite
{
juce::String baseUrl()
{
    return TUNER_WEBSITE_BASE_URL;
}

juce::URL downloadsPage (const juce::String& siteBaseUrl)
{
    return juce::URL (siteBaseUrl + "/account" + "?section=downloads");
}

juce::URL supportPage (const juce::String& siteBaseUrl)
{
    return juce::URL (siteBaseUrl + "/support").withParameter ("product", "tuner");
}
} // namespace MakerWebsite
