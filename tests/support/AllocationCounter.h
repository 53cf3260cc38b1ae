#pragma once

#include <cstddef>

/** Counts calls of the global allocation functions (operator new and delete, malloc,
    calloc, realloc, free and their relatives) made on the calling thread while an
    instance is alive. Linking AllocationCounter.cpp replaces those functions in the
    test binary.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    std::size_t allocations() const noexcept;
    std::size_t frees() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t allocationsAtStart, freesAtStart;
    bool wasCounting;
};
