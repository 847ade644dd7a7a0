// Replaces every standard form of operator new and delete for this executable. Each one counts itself
// on the marked audio thread and then goes to glibc's allocator directly, so a single new is one
// count, not a new and a malloc.

#include "RealtimeHooks.h"

#include <cstddef>
#include <new>

// Throwing forms of new go through allocateOrThrow or allocateAlignedOrThrow, which turn a null
// result into std::bad_alloc; nothrow forms hand that null to the caller. Both routes meet in
// allocate or allocateAligned, and all forms of delete meet in release, so the counting sits in
// these three helpers. The sizes and alignments given to delete are dropped, because glibc frees
// plain and aligned blocks alike from the pointer alone.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);
    void __libc_free(void* pointer);
}

namespace
{
void* allocate(std::size_t size) noexcept
{
    // Noted before the request is made, so one that fails counts as well.
    kelo_rt_note(KELO_RT_OPERATOR_NEW);
    // A zero-byte new must still return a non-null pointer, and allocateOrThrow takes null for
    // failure, so zero becomes one byte.
    return __libc_malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    kelo_rt_note(KELO_RT_OPERATOR_NEW);
    // memalign takes the alignment first, the reverse of the operator's order.
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size)
{
    if (auto* pointer = allocate(size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    if (auto* pointer = allocateAligned(size, alignment))
        return pointer;
    throw std::bad_alloc();
}

void release(void* pointer) noexcept
{
    // Deleting null is legal and frees nothing, so it returns before the count.
    if (pointer == nullptr)
        return;
    kelo_rt_note(KELO_RT_OPERATOR_DELETE);
    __libc_free(pointer);
}
} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

// The compiler picks the aligned forms for types stricter than plain new guarantees: an
// alignas(64) struct arrives here with alignment 64.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    release(pointer);
}
