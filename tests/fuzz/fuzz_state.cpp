// Restores arbitrary bytes as the processor's saved state; the state written afterwards must
// always be the well-formed 12 bytes, with the width the input asked for or the one it had.

#include "FuzzTarget.h"
#include "TunerProcessor.h"

#include <cstdint>
#include <limits>

namespace
{
juce::ScopedJuceInitialiser_GUI* juceLibrary = nullptr;
TunerProcessor* processor = nullptr;

std::int32_t littleEndianInt32 (const std::uint8_t* bytes)
{
    return (std::int32_t) ((std::uint32_t) bytes[0]
                           | ((std::uint32_t) bytes[1] << 8)
                           | ((std::uint32_t) bytes[2] << 16)
                           | ((std::uint32_t) bytes[3] << 24));
}

std::int32_t widthAfterRestoring (const std::uint8_t* data, std::size_t size, std::int32_t widthBefore)
{
    if (size < 12 || littleEndianInt32 (data) != 1)
        return widthBefore;

    const auto asked = littleEndianInt32 (data + 8);
    return asked < TunerProcessor::minEditorWidth ? TunerProcessor::minEditorWidth
                                                  : (asked > TunerProcessor::maxEditorWidth ? TunerProcessor::maxEditorWidth : asked);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor starts a timer, which needs JUCE's message machinery. Both live until exit.
    juceLibrary = new juce::ScopedJuceInitialiser_GUI();
    processor = new TunerProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return -1;

    const auto expectedWidth = widthAfterRestoring (data, size, processor->editorWidth.load());
    processor->setStateInformation (data, (int) size);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    require (state.getSize() == 12, "the state is not 12 bytes long");

    const auto* bytes = static_cast<const std::uint8_t*> (state.getData());
    require (littleEndianInt32 (bytes) == 1, "the state's version is not 1");
    require (littleEndianInt32 (bytes + 4) == 0, "the state's reserved word is not 0");

    const auto width = littleEndianInt32 (bytes + 8);
    require (width >= TunerProcessor::minEditorWidth && width <= TunerProcessor::maxEditorWidth, "the state's width is outside the editor's limits");
    require (width == expectedWidth, "the width is not the one restored (or kept)");
    require (processor->editorWidth.load() == width, "the state does not hold the editor width");
    return 0;
}
