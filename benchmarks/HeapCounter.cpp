/*
 * Replaces the C allocation functions and the C++ new and delete operators with versions that
 * tally a request in thread-local totals, then pass it to glibc's own allocator. A HeapCounter
 * switches the tally on for its thread and remembers the totals it started from, so its results
 * are differences between two readings. Frees aren't tallied: the figures tell what was asked for,
 * not what is still held.
 */
#include "HeapCounter.h"

#include <cerrno>
#include <new>

extern "C"
{
    // The replacements below must call these entry points: calling malloc from here would come
    // back to the replacement and never end.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Constant initial values need no start-up code, so malloc can read these even before main
    // runs.
    thread_local bool counting = false;
    thread_local std::size_t allocationCount = 0;
    thread_local std::size_t byteCount = 0;

    void note (std::size_t size) noexcept
    {
        if (counting)
        {
            ++allocationCount;
            byteCount += size;
        }
    }

    void* allocateOrThrow (std::size_t size)
    {
        // Noted before the attempt, so a request that fails counts too.
        note (size);

        // A zero-size new must still give a non-null pointer, which malloc (0) doesn't promise.
        // The tally keeps the 0 that was asked for.
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        note (size);

        if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
} // namespace

//==============================================================================
HeapCounter::HeapCounter() noexcept
    : allocationsAtStart (allocationCount), bytesAtStart (byteCount), wasCounting (counting)
{
    counting = true;
}

// Restoring the old flag lets counters nest: if an outer one has seen 3 allocations and an inner
// one then sees 2, they report 5 and 2. They must end in reverse order, on the thread that made
// them.
HeapCounter::~HeapCounter() noexcept { counting = wasCounting; }

std::size_t HeapCounter::allocations() const noexcept { return allocationCount - allocationsAtStart; }
std::size_t HeapCounter::bytes() const noexcept { return byteCount - bytesAtStart; }

//==============================================================================
extern "C"
{
    void* malloc (std::size_t size)
    {
        note (size);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        note (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // A resize counts as one allocation of the full new size: growing 100 bytes to 150 adds
        // 150.
        note (size);
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        note (size);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        note (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        note (size);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* p) { __libc_free (p); }
}

// Goes straight to glibc, past the malloc above, so one new is counted once.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    note (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    note (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
