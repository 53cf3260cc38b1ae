#pragma once

#include <cstddef>

/** Counts the heap allocations made on the calling thread, and the bytes they asked
    for, while an instance is alive. Linking HeapCounter.cpp replaces the global
    allocation functions in the benchmark program.
*/
class HeapCounter
{
public:
    HeapCounter() noexcept;
    ~HeapCounter() noexcept;

    std::size_t allocations() const noexcept;
    std::size_t bytes() const noexcept;

    HeapCounter (const HeapCounter&) = delete;
    HeapCounter& operator= (const HeapCounter&) = delete;

private:
    std::size_t allocationsAtStart, bytesAtStart;
    bool wasCounting;
};
