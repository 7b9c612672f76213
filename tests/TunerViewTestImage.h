#pragma once

#include "TunerView/DisplayState.h"
#include "TunerView/Resources.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Rendering into software images and reading their pixels back in face units.
namespace TunerViewTest
{
struct Canvas
{
    juce::Image image;
    float scale = 1.0f;

    // The pixel that contains the face point (x, y), unpremultiplied.
    [[nodiscard]] juce::Colour at (float x, float y) const
    {
        return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
    }

    // The pixel of the face area (x, y, w, h) whose colour lies furthest from the given one.
    [[nodiscard]] juce::Colour furthestFrom (juce::Colour reference, juce::Rectangle<float> area) const;

    // Bounds, in face units, of the pixels whose alpha exceeds the threshold (transparent images).
    [[nodiscard]] juce::Rectangle<float> inkBounds (int alphaThreshold = 0) const;
};

// A transparent image of the face's size times the scale, with the context scaled to face units.
Canvas drawOnCanvas (int width, int height, float scale, const std::function<void (juce::Graphics&)>& paint);

// The face drawn as the editor draws it: background fill, one scale, then the face.
Canvas renderFace (const TunerView::DisplayState& state, const TunerView::Resources& resources, int width);

// The resources made once for all tests.
const TunerView::Resources& resources();

int channelDistance (juce::Colour a, juce::Colour b);

// Equal as stored in a premultiplied image, give or take one step per channel.
bool samePremultiplied (juce::Colour pixel, juce::Colour expected);

// A colour with alpha composited over an opaque background, as the renderer blends.
juce::Colour over (juce::Colour background, juce::Colour colour);

// How far a pixel has moved from the background towards the target, 0 to 1, by the channel in
// which background and target differ most.
float tint (juce::Colour pixel, juce::Colour background, juce::Colour target);

// A row for probing inside [top, top + height) that the face's fine scan lines never cross,
// at either scale: the scan lines repeat every 1.5 units from y 0.5 and are 0.35 high.
float cleanRow (float top, float height);

// Every rectangle of a path made of rectangles, as (x, y, w, h) of its sub-paths' bounds.
std::vector<juce::Rectangle<float>> rectanglesOf (const juce::Path& path);
} // namespace TunerViewTest
