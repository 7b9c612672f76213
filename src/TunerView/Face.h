#pragma once

#include "DisplayState.h"
#include "Resources.h"

#include <juce_graphics/juce_graphics.h>

namespace TunerView
{
// Paints the whole face, back to front, in the fixed space of faceWidth by faceHeight units
// (Layout.h). The caller has scaled the context to the window; the face depends on nothing but
// its two arguments.
void draw (juce::Graphics& g, const DisplayState& state, const Resources& resources);

// The face as a window this many pixels wide shows it: the backdrop filled, then the context
// scaled once to the width and the face drawn.
void drawAtWidth (juce::Graphics& g, int width, const DisplayState& state, const Resources& resources);
} // namespace TunerView
