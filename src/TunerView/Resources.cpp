/*
 * Turns font and SVG data compiled into the program into the typefaces and header path that the
 * face draws with.
 */
#include "Resources.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace TunerView
{
// Each call creates the typefaces and parses the SVG again, so keep the result instead of calling
// this while painting.
Resources loadResources()
{
    Resources resources;
    resources.regular = juce::Typeface::createSystemTypefaceFor (BinaryData::GeistMonoRegular_ttf,
                                                                 (size_t) BinaryData::GeistMonoRegular_ttfSize);
    resources.medium = juce::Typeface::createSystemTypefaceFor (BinaryData::GeistMonoMedium_ttf,
                                                                (size_t) BinaryData::GeistMonoMedium_ttfSize);
    resources.archivo = juce::Typeface::createSystemTypefaceFor (BinaryData::Archivo_ttf,
                                                                 (size_t) BinaryData::Archivo_ttfSize);
    resources.headerOutline = loadHeaderOutline (BinaryData::tuner_header_svg,
                                                 (size_t) BinaryData::tuner_header_svgSize);
    return resources;
}

// The drawable lives just for the if statement; the path is returned by value and outlives it.
juce::Path loadHeaderOutline (const void* svgData, size_t numBytes)
{
    // Only the shapes are kept: the face colours the outline itself.
    if (const auto drawable = juce::Drawable::createFromImageData (svgData, numBytes))
        return drawable->getOutlineAsPath();

    return {};
}
} // namespace TunerView
