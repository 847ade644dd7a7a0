/*
 * Keeps one allocator per platform, chosen at compile time; each branch of release undoes the same
 * branch of allocate, so the two must change together.
 */
#include "platform/PageMemory.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/mman.h>
#else
#include <cstdlib>
#endif

namespace ov::platform
{

void* PageMemory::allocate(std::size_t bytes) noexcept
{
    if (bytes == 0)
        return nullptr;
#if JUCE_WINDOWS
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#elif JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // A failed mmap gives MAP_FAILED, not null, so it is turned into the null that callers test
    // for.
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
#else
    return std::calloc(bytes, 1);
#endif
}

void PageMemory::release(void* memory, std::size_t bytes) noexcept
{
    if (memory == nullptr)
        return;
#if JUCE_WINDOWS
    juce::ignoreUnused(bytes);
    // MEM_RELEASE requires size 0 and frees the whole reservation.
    VirtualFree(memory, 0, MEM_RELEASE);
#elif JUCE_LINUX || JUCE_BSD || JUCE_MAC
    munmap(memory, bytes);
#else
    juce::ignoreUnused(bytes);
    std::free(memory);
#endif
}

} // namespace ov::platform
