#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TunerView
{
// The typefaces and the header outline that the face draws with. Default-built: null typefaces
// and an empty outline, which the face survives.
struct Resources
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr medium;
    juce::Typeface::Ptr archivo;
    juce::Path headerOutline;
};

// Made from the files compiled into the program; nothing is read from disk.
Resources loadResources();

// The outline of all shapes of an SVG drawing, in the drawing's own units; empty when the data
// is not a drawing.
juce::Path loadHeaderOutline (const void* svgData, size_t numBytes);
} // namespace TunerView
