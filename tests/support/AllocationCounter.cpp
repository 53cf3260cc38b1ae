/*
 * Replaces the program's global allocation functions with versions that tally each call and then
 * forward to glibc's own allocator. The tallies and the switch that enables them are thread-local,
 * so a counter sees only the calls of the thread it lives on and must be created, read and
 * destroyed there. A counter turns the switch on, remembers the tallies as they stood, and reports
 * the difference.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C"
{
    // The replacements below must call these entry points, since calling malloc or free from
    // inside them would recurse without end.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Constant initialisers on plain types mean that no constructor has to run when an allocation
    // first touches these.
    thread_local bool counting = false;
    thread_local std::size_t allocationCount = 0;
    thread_local std::size_t freeCount = 0;
    thread_local std::size_t byteCount = 0;

    void noteAllocation (std::size_t size) noexcept
    {
        // The request is noted before it is attempted, so one that then fails is counted as well.
        if (counting)
        {
            ++allocationCount;
            byteCount += size;
        }
    }

    void noteFree (void* p) noexcept
    {
        // Freeing null releases nothing, so it is not counted.
        if (counting && p != nullptr)
            ++freeCount;
    }

    void* allocateOrThrow (std::size_t size)
    {
        noteAllocation (size);

        // operator new must not return null, while malloc may for zero bytes, so a request for 0
        // asks for 1. The tally still adds 0 bytes.
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation (size);

        if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void release (void* p) noexcept
    {
        noteFree (p);
        // glibc frees aligned and ordinary blocks alike, so every form of delete can end here and
        // ignore its size and alignment.
        __libc_free (p);
    }
} // namespace

//==============================================================================
AllocationCounter::AllocationCounter() noexcept
    : allocationsAtStart (allocationCount),
      freesAtStart (freeCount),
      bytesAtStart (byteCount),
      wasCounting (counting)
{
    counting = true;
}

// Restoring the earlier switch lets counters nest, provided they are destroyed in reverse order of
// creation. If an outer counter starts at 0 and an inner one at 2, three more allocations make the
// tally 5: the inner reports 3, the outer 5.
AllocationCounter::~AllocationCounter() noexcept { counting = wasCounting; }

std::size_t AllocationCounter::allocations() const noexcept { return allocationCount - allocationsAtStart; }
std::size_t AllocationCounter::frees() const noexcept { return freeCount - freesAtStart; }
std::size_t AllocationCounter::bytes() const noexcept { return byteCount - bytesAtStart; }

//==============================================================================
extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation (size);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation (size);
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation (size);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation (size);
        *result = __libc_memalign (alignment, size);
        // The error is handed back as the return value, as POSIX specifies for this function.
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* p) { release (p); }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
