/*
 * Each reading is compared by signature, first with the accepted one and then with the waiting
 * candidate; cents play no part in it.
 */
#include "ReadingStabiliser.h"

#include <utility>

std::string readingSignature (const Reading& reading)
{
    if (! reading.noteName.empty())
        return "note:" + reading.noteName;

    return "mask:" + std::to_string (reading.pitchClassMask);
}

void ReadingStabiliser::reset()
{
    current = {};
    pendingSignature.clear();
    pendingCount = 0;
}

const Reading& ReadingStabiliser::update (const Reading& next)
{
    if (next.pitchClassCount == 0)
    {
        reset();
        return current;
    }

    auto signature = readingSignature (next);

    if (current.pitchClassCount > 0 && readingSignature (current) == signature)
    {
        current = next;
        // Seeing the accepted reading again ends the candidate's run, so with A accepted, the
        // sequence B, A, B still shows A. The old pendingSignature may remain, since a count of 0
        // disables it.
        pendingCount = 0;
        return current;
    }

    // The candidate's second consecutive sighting is enough to accept it.
    if (pendingCount > 0 && pendingSignature == signature)
    {
        current = next;
        pendingCount = 0;
        return current;
    }

    pendingSignature = std::move (signature);
    pendingCount = 1;
    return current;
}
