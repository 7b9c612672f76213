/*
 * Draws the tuner face, or any paint function, into a software image and reads the result back.
 * Drawing takes sizes in face units and multiplies them by one scale, which stays in the canvas so
 * that probes can convert between units and pixels. The free functions then compare colours, pick
 * rows to probe and split paths into rectangles.
 */
#include "TunerViewTestImage.h"

#include "TunerView/Face.h"
#include "TunerView/Layout.h"
#include "TunerView/Palette.h"

#include <cmath>

namespace TunerViewTest
{
juce::Colour Canvas::furthestFrom (juce::Colour reference, juce::Rectangle<float> area) const
{
    // The area grows to whole pixels and is clipped to the image: at scale 2, (12, 7, 174, 20)
    // becomes pixels (24, 14, 348, 40). If nothing is left, the reference itself is returned.
    const auto pixels = (area * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    auto best = reference;
    // Starting below zero lets the first pixel win even when it equals the reference. Later ties
    // keep the earlier pixel.
    auto bestDistance = -1;

    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const auto distance = channelDistance (pixel, reference);
            if (distance > bestDistance)
            {
                best = pixel;
                bestDistance = distance;
            }
        }

    return best;
}

juce::Rectangle<float> Canvas::inkBounds (int alphaThreshold) const
{
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    // Pixels 10 to 19 at scale 2 give 5 to 10 units. With no pixel above the threshold the bounds
    // stay empty.
    return bounds.toFloat() / scale;
}

Canvas drawOnCanvas (int width, int height, float scale, const std::function<void (juce::Graphics&)>& paint)
{
    Canvas canvas { juce::Image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true, juce::SoftwareImageType()),
                    scale };
    juce::Graphics g (canvas.image);
    // Must precede the paint call, so that the callback can draw in unscaled units.
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return canvas;
}

Canvas renderFace (const TunerView::DisplayState& state, const TunerView::Resources& faceResources, int width)
{
    // Here the width is in pixels, while the canvas is asked for in face units; multiplying by
    // this scale leads back to the requested width.
    const auto scale = (float) width / TunerView::faceWidth;
    return drawOnCanvas ((int) TunerView::faceWidth, (int) TunerView::faceHeight, scale, [&] (juce::Graphics& g)
    {
        g.fillAll (TunerView::backdrop);
        TunerView::draw (g, state, faceResources);
    });
}

const TunerView::Resources& resources()
{
    // Loaded on the first call and kept for the rest of the run. Callers that want to alter
    // something must copy it.
    static const auto loaded = TunerView::loadResources();
    return loaded;
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    // The largest single difference, not a sum: (10, 20, 30) against (14, 8, 30), both opaque,
    // gives 12. Alpha counts as a channel too.
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()),
                       std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

bool samePremultiplied (juce::Colour pixel, juce::Colour expected)
{
    // These values are premultiplied. At low alpha, one stored step spans many unpremultiplied
    // steps, so comparing plain colours would reject pixels that are stored almost alike.
    const auto a = pixel.getPixelARGB();
    const auto b = expected.getPixelARGB();
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= 1 && std::abs ((int) a.getRed() - (int) b.getRed()) <= 1
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= 1 && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= 1;
}

juce::Colour over (juce::Colour background, juce::Colour colour)
{
    const auto a = colour.getFloatAlpha();
    // Moves each channel by the alpha fraction: from 100 to 200 at alpha 51 of 255 gives 120. The
    // result is opaque, whatever alpha the background has.
    const auto mix = [a] (juce::uint8 from, juce::uint8 to) { return (juce::uint8) std::lround (from + (to - from) * a); };
    return juce::Colour (mix (background.getRed(), colour.getRed()),
                         mix (background.getGreen(), colour.getGreen()),
                         mix (background.getBlue(), colour.getBlue()));
}

float tint (juce::Colour pixel, juce::Colour background, juce::Colour target)
{
    const int channels[][3] { { pixel.getRed(), background.getRed(), target.getRed() },
                              { pixel.getGreen(), background.getGreen(), target.getGreen() },
                              { pixel.getBlue(), background.getBlue(), target.getBlue() } };
    auto best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs (channels[i][2] - channels[i][1]) > std::abs (channels[best][2] - channels[best][1]))
            best = i;

    // With green going from 20 to 220, a pixel at 70 gives 50 / 200 = 0.25. The sign cancels for a
    // target darker than the background, and equal colours give 0 instead of a division by zero.
    // The ratio is not clamped.
    const auto span = channels[best][2] - channels[best][1];
    return span == 0 ? 0.0f : (float) (channels[best][0] - channels[best][1]) / (float) span;
}

float cleanRow (float top, float height)
{
    // Rows whose remainder modulo 3 lies in [1, 2) are clear of the lines at 1 and 2 pixels a unit.
    auto best = -1.0f;
    // Candidates are 1.5, 4.5, 7.5 and so on, at least half a unit inside the band, and the one
    // nearest its middle wins. For top 10 and height 10, rows 13.5 and 16.5 are equally near 15,
    // and the strict comparison keeps 13.5.
    for (auto y = 1.5f; y < 200.0f; y += 3.0f)
        if (y >= top + 0.5f && y <= top + height - 0.5f
            && (best < 0.0f || std::abs (y - (top + height * 0.5f)) < std::abs (best - (top + height * 0.5f))))
            best = y;

    // Still -1 when no candidate fits, as in a band less than one unit high.
    jassert (best >= 0.0f);
    return best;
}

std::vector<juce::Rectangle<float>> rectanglesOf (const juce::Path& path)
{
    std::vector<juce::Rectangle<float>> rectangles;
    juce::Path::Iterator it (path);
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    auto points = 0;

    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            // Resets all four extremes, so no bounds carry over from the previous sub-path.
            left = right = it.x1;
            top = bottom = it.y1;
            points = 1;
        }
        else if (it.elementType == juce::Path::Iterator::lineTo)
        {
            left = juce::jmin (left, it.x1);
            right = juce::jmax (right, it.x1);
            top = juce::jmin (top, it.y1);
            bottom = juce::jmax (bottom, it.y1);
            ++points;
        }
        else if (it.elementType == juce::Path::Iterator::closePath && points == 4)
        {
            // Four points are the start and three lines, with the last side drawn by the close. A
            // sub-path that is left open or has another number of points is skipped.
            rectangles.push_back (juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom));
        }
    }

    return rectangles;
}
} // namespace TunerViewTest
