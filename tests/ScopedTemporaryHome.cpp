#include "ScopedTemporaryHome.h"

#include <cstdlib>

namespace
{
std::optional<std::string> variable (const char* name)
{
    if (const auto* value = std::getenv (name))
        return value;

    return std::nullopt;
}

void restore (const char* name, const std::optional<std::string>& value)
{
    if (value.has_value())
        setenv (name, value->c_str(), 1);
    else
        unsetenv (name);
}
} // namespace

ScopedTemporaryHome::ScopedTemporaryHome()
    : previousHome (variable ("HOME")),
      previousConfigHome (variable ("XDG_CONFIG_HOME"))
{
    // A random name: test processes run side by side, and a name checked free by one may be taken
    // by another before it is created.
    const auto name = "tuner-home-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    restore ("HOME", previousHome);
    restore ("XDG_CONFIG_HOME", previousConfigHome);
    home.deleteRecursively();
}
