/*
 * Replaces the program's global operator new and delete so that tests can count allocations and
 * see how much memory is still held. Each form of new goes through allocate or allocateAligned,
 * and each form of delete through release. The call count belongs to one thread and runs only
 * while a CountingScope is open; the live byte total is shared by all threads and always kept.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local std::size_t count = 0;
// Atomic because a block may be freed on a different thread from the one that allocated it.
std::atomic<std::int64_t> bytesLive { 0 };

void* track (void* block) noexcept
{
    // Uses the block's real size, which may exceed the request, because release can ask for the
    // same figure and the two cancel out.
    bytesLive.fetch_add ((std::int64_t) malloc_usable_size (block), std::memory_order_relaxed);
    return block;
}

void release (void* block) noexcept
{
    if (block == nullptr)
        return;

    // The size must be read before the block is freed.
    bytesLive.fetch_sub ((std::int64_t) malloc_usable_size (block), std::memory_order_relaxed);
    std::free (block);
}

void* allocate (std::size_t size)
{
    if (counting)
        ++count;

    // malloc may return null for 0 bytes, but operator new must return a real pointer.
    if (auto* block = std::malloc (size == 0 ? 1 : size))
        return track (block);

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++count;

    const auto align = static_cast<std::size_t> (alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // 128.
    const auto rounded = (size + align - 1) / align * align;

    if (auto* block = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return track (block);

    throw std::bad_alloc();
}
} // namespace

namespace allocation
{
// Opening a scope restarts the thread's count, so scopes on one thread must not overlap.
CountingScope::CountingScope() noexcept
{
    count = 0;
    counting = true;
}

CountingScope::~CountingScope() { counting = false; }

std::size_t CountingScope::allocations() const noexcept { return count; }

std::int64_t liveBytes() noexcept { return bytesLive.load(); }
} // namespace allocation

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void operator delete (void* block) noexcept { release (block); }
void operator delete[] (void* block) noexcept { release (block); }
void operator delete (void* block, std::size_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t) noexcept { release (block); }
void operator delete (void* block, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
