// Tells which note a screenshot of the tuner window shows, by comparing its note area with faces
// drawn for every note name and octave, and fails unless the expected one is clearly the nearest.
//   tuner_face_match SCREENSHOT.png NOTE OCTAVE_TEXT [EDITOR_WIDTH]
// The octave text is in the default naming (middle C is C3), as a fresh standalone shows it.
#include "TunerView/Face.h"
#include "TunerView/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

namespace
{
const juce::StringArray noteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// The header and the headings at the left: the same on every face.
const juce::Rectangle<float> fixedArea { 0.0f, 0.0f, 190.0f, 58.0f };
// The note name with its octave digits, clear of the held note, the meter and the status.
const juce::Rectangle<float> noteArea { 26.0f, 64.0f, 134.0f, 66.0f };

juce::Image drawFace (const TunerView::DisplayState& state, const TunerView::Resources& resources, int width)
{
    juce::Image image (juce::Image::ARGB, width, TunerView::faceHeightFor (width), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    TunerView::drawAtWidth (g, width, state, resources);
    return image;
}

// Mean difference per colour channel (0 ... 255) between an area of the face drawn at the origin
// and the same area of the screenshot with the face at the given offset.
double difference (const juce::Image& screenshot, juce::Point<int> offset, const juce::Image& face, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData shot (screenshot, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData drawn (face, juce::Image::BitmapData::readOnly);
    double total = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto a = shot.getPixelColour (x + offset.x, y + offset.y);
            const auto b = drawn.getPixelColour (x, y);
            total += std::abs ((int) a.getRed() - (int) b.getRed())
                     + std::abs ((int) a.getGreen() - (int) b.getGreen())
                     + std::abs ((int) a.getBlue() - (int) b.getBlue());
        }
    }

    return total / (3.0 * area.getWidth() * area.getHeight());
}

juce::Rectangle<int> inPixels (juce::Rectangle<float> faceUnits, int width)
{
    return (faceUnits * ((float) width / TunerView::faceWidth)).getSmallestIntegerContainer();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: " << argv[0] << " SCREENSHOT.png NOTE OCTAVE_TEXT [EDITOR_WIDTH]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto screenshot = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::String expectedNote (argv[2]);
    const juce::String expectedOctave (argv[3]);
    const auto width = argc > 4 ? juce::String (argv[4]).getIntValue() : 600;
    const auto height = TunerView::faceHeightFor (width);

    if (! screenshot.isValid() || screenshot.getWidth() < width || screenshot.getHeight() < height)
    {
        std::cerr << "no screenshot of at least " << width << " by " << height << " pixels in " << argv[1] << "\n";
        return 1;
    }

    const auto resources = TunerView::loadResources();

    // Where the face lies in the window: the offset at which its fixed part matches best.
    const auto fixedPixels = inPixels (fixedArea, width);
    const auto plainFace = drawFace ({}, resources, width);
    juce::Point<int> offset;
    auto bestFit = std::numeric_limits<double>::max();
    for (int dy = 0; dy <= screenshot.getHeight() - height; ++dy)
        for (int dx = 0; dx <= screenshot.getWidth() - width; ++dx)
            if (const auto d = difference (screenshot, { dx, dy }, plainFace, fixedPixels); d < bestFit)
            {
                bestFit = d;
                offset = { dx, dy };
            }

    std::cout << "face at " << offset.x << ", " << offset.y << " (fixed part off by " << bestFit << ")\n";
    if (bestFit > 4.0)
    {
        std::cerr << "the screenshot does not show the tuner face\n";
        return 1;
    }

    struct Candidate
    {
        juce::String label;
        double difference;
    };
    std::vector<Candidate> candidates;
    const auto notePixels = inPixels (noteArea, width);

    candidates.push_back ({ "no note", difference (screenshot, offset, plainFace, notePixels) });
    for (int octave = 0; octave <= 7; ++octave)
    {
        for (const auto& name : noteNames)
        {
            TunerView::DisplayState state;
            state.noteName = name;
            state.octaveText = juce::String (octave - 1);
            state.octave = octave;
            candidates.push_back ({ name + state.octaveText, difference (screenshot, offset, drawFace (state, resources, width), notePixels) });
        }
    }

    std::sort (candidates.begin(), candidates.end(), [] (const auto& a, const auto& b) { return a.difference < b.difference; });
    for (size_t i = 0; i < 4; ++i)
        std::cout << candidates[i].label << ": " << candidates[i].difference << "\n";

    const auto& best = candidates[0];
    const auto& runnerUp = candidates[1];

    if (best.label != expectedNote + expectedOctave)
    {
        std::cerr << "the window shows " << best.label << ", not " << expectedNote << expectedOctave << "\n";
        return 1;
    }

    // The window draws with the same renderer, so the expected face matches almost exactly; the
    // nearest other note (the same name in another octave) differs only in its digits.
    if (best.difference > 1.0 || runnerUp.difference < 4.0 * best.difference)
    {
        std::cerr << "no clear match for " << best.label << "\n";
        return 1;
    }

    std::cout << "the window shows " << best.label << "\n";
    return 0;
}
