#pragma once

#include <cstddef>

// The process's resident set as the kernel counts it, from /proc/self/statm; 0 if unreadable.
std::size_t residentSetBytes();
