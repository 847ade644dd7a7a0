#pragma once

#include <cstddef>

namespace ov::platform
{

/** Memory taken from the system in whole pages and given straight back when released, zeroed when
    taken. For large buffers that come and go with an editor: from the heap, glibc keeps a large
    block it has freed once a thread's arena holds it, and malloc_trim cannot give it back.

    Linux: mmap/munmap. Windows: VirtualAlloc/VirtualFree. Elsewhere the heap. Makes system calls:
    never on the audio thread. */
class PageMemory
{
public:
    /** Null when the system has no memory to give (or bytes is 0). */
    static void* allocate(std::size_t bytes) noexcept;

    /** Takes what allocate gave, with the same size. */
    static void release(void* memory, std::size_t bytes) noexcept;

private:
    PageMemory() = delete;
};

} // namespace ov::platform
