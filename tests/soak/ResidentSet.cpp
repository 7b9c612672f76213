/*
 * Takes the second number of the kernel's statm line, which counts pages, and multiplies it by the
 * page size to get bytes.
 */
#include "ResidentSet.h"

#include <cstdio>
#include <unistd.h>

std::size_t residentSetBytes()
{
    std::size_t bytes = 0;

    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        unsigned long totalPages = 0, residentPages = 0;
        if (std::fscanf (statm, "%lu %lu", &totalPages, &residentPages) == 2)
            bytes = residentPages * (std::size_t) sysconf (_SC_PAGESIZE);
        std::fclose (statm);
    }

    return bytes;
}
