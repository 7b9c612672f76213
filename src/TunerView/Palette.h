#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the user interface, shared by the face and the options window.
namespace TunerView
{
inline const juce::Colour accentBlue { 0xff42b9ff };
inline const juce::Colour inTuneGreen { 0xff4cbb6c };
inline const juce::Colour dimSlate { 0xff637b8b };
inline const juce::Colour deepShade { 0xff07090b };
inline const juce::Colour paleInk { 0xffd4ecf0 };
inline const juce::Colour mint { 0xff7ae7c7 };
inline const juce::Colour peach { 0xfffaa381 };
inline const juce::Colour mutedSlate { 0xff93aab7 };
inline const juce::Colour unlitSegment { 0x21e8eaec };
inline const juce::Colour lightSlate { 0xffb9cbd4 };
inline const juce::Colour optionsBackground { 0xff1c2022 };
// Behind the face, showing at its rounded corners.
inline const juce::Colour backdrop { 0xff050607 };
} // namespace TunerView
