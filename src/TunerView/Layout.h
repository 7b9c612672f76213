#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's fixed space and its interactive spots, in face units: the face draws them and the
// editor lays its children over them.
namespace TunerView
{
inline constexpr float faceWidth = 600.0f;
inline constexpr float faceHeight = 200.0f;
inline constexpr double aspectRatio = faceWidth / faceHeight;

// The whole face's height, in pixels, when it is drawn this many pixels wide.
inline int faceHeightFor (int width)
{
    return juce::roundToInt (width / aspectRatio);
}

// DisplayState's hoveredCell and pressedCell. The spots count in the editor's child order (reset,
// audio lamp, MIDI lamp, About); the lamps take no pointer.
inline constexpr int noCell = -1;
inline constexpr int resetCell = 0;
inline constexpr int aboutCell = 3;

inline const juce::Rectangle<float> resetCellArea { 506.0f, 8.0f, 26.0f, 22.0f };
inline const juce::Rectangle<float> audioLampArea { 534.0f, 8.0f, 26.0f, 22.0f };
inline const juce::Rectangle<float> midiLampArea { 562.0f, 8.0f, 26.0f, 22.0f };
inline const juce::Rectangle<float> aboutCellArea { 6.0f, 5.0f, 194.0f, 28.0f };
} // namespace TunerView
