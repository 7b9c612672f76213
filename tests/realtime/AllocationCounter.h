#pragma once

#include <cstddef>

// Counts global operator new calls made by the current thread while a scope is open.
namespace allocation
{
class CountingScope
{
public:
    CountingScope() noexcept;
    ~CountingScope();

    std::size_t allocations() const noexcept;
};
} // namespace allocation
