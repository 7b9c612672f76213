#include "NoteNumber.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double referencePitch = 440.0;
constexpr double referenceNote = 69.0;
constexpr double notesPerOctave = 12.0;
} // namespace

double fractionalNoteNumber (double frequency)
{
    // Below about 1e-305 Hz the quotient loses bits or underflows to 0, whose logarithm is minus infinity.
    const auto ratio = frequency / referencePitch;
    const auto octaves = ratio >= std::numeric_limits<double>::min() ? std::log2 (ratio)
                                                                     : std::log2 (frequency) - std::log2 (referencePitch);
    return notesPerOctave * octaves + referenceNote;
}

std::int32_t nearestNote (double fractionalNote)
{
    return (std::int32_t) std::lround (fractionalNote);
}
