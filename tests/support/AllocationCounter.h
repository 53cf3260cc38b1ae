#pragma once

#include <cstddef>

/** Counts calls of the global allocation functions (operator new and delete, malloc,
    calloc, realloc, free and their relatives) made on the calling thread while an
    instance is alive, and the bytes the allocations asked for. Linking
    AllocationCounter.cpp replaces those functions in the program; a program that
    exports its symbols counts the calls of the shared libraries it loads too.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    std::size_t allocations() const noexcept;
    std::size_t frees() const noexcept;

    /** The bytes asked for by the allocations counted (a realloc counts its new size). */
    std::size_t bytes() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t allocationsAtStart, freesAtStart, bytesAtStart;
    bool wasCounting;
};
