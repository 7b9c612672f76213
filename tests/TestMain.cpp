#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace
{
// JUCE's message manager must live for the whole run: processors own timers.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main (int argc, char** argv)
{
   #if JUCE_LINUX
    // JUCE unloads Xlib when it shuts down, which leaves the memory Xlib keeps for the process
    // unreachable: the leak checker would blame it on whichever test last used the display.
    dlopen ("libX11.so.6", RTLD_NOW | RTLD_NODELETE);
   #endif

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
