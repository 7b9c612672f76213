#pragma once

#include <cstddef>
#include <cstdint>

// Counts global operator new calls made by the current thread while a scope is open, and the bytes
// that operator new has handed out on every thread and operator delete has not taken back.
namespace allocation
{
class CountingScope
{
public:
    CountingScope() noexcept;
    ~CountingScope();

    std::size_t allocations() const noexcept;
};

std::int64_t liveBytes() noexcept;
} // namespace allocation
