#pragma once

#include <juce_core/juce_core.h>

// Addresses of the maker's web pages. They all lie on one site, whose base address (scheme and
// host, no trailing slash) is chosen when the system is built.
namespace MakerWebsite
{
juce::String baseUrl();

juce::URL downloadsPage (const juce::String& siteBaseUrl = baseUrl());
juce::URL supportPage (const juce::String& siteBaseUrl = baseUrl());
} // namespace MakerWebsite
