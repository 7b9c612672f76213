#pragma once

#include "Reading.h"

#include <string>

// What decides whether two readings show the same note or chord: the note name with its octave,
// else the set of sounding pitch classes.
std::string readingSignature (const Reading& reading);

// Accepts a changed note or chord on its second consecutive sighting; a further sighting of the
// accepted one replaces it at once so its cents follow the sound. An empty reading clears at once.
class ReadingStabiliser
{
public:
    const Reading& update (const Reading& next);
    void reset();

    Reading current;
    std::string pendingSignature;
    std::int32_t pendingCount = 0;
};
