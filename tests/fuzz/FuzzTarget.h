#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// A broken property aborts, which libFuzzer reports as a crash and keeps the input for.
inline void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Reads values of plain types straight from the fuzz bytes, so every bit pattern occurs (NaN,
// infinities, denormals, negative zero). Past the end of the input the bytes read as zero.
class FuzzInput
{
public:
    FuzzInput (const std::uint8_t* inputData, std::size_t inputSize) : data (inputData), size (inputSize) {}

    template <typename Value>
    Value next()
    {
        static_assert (std::is_trivially_copyable_v<Value>);
        unsigned char bytes[sizeof (Value)] {};
        const auto available = at < size ? size - at : 0;
        const auto count = available < sizeof (Value) ? available : sizeof (Value);
        if (count > 0)
            std::memcpy (bytes, data + at, count);
        at += sizeof (Value);

        Value value;
        std::memcpy (&value, bytes, sizeof (Value));
        return value;
    }

    bool hasMore() const { return at < size; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};
