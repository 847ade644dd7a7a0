#pragma once

namespace ov::platform
{

/** Memory the process has freed but its allocator still keeps for later. After an editor closes,
    that is most of what the editor used: its pictures and the window's image go back to the heap, and
    glibc, once it has freed one large block, keeps later ones in the heap too.

    Linux (glibc): malloc_trim. Windows: _heapmin. Elsewhere nothing. Takes the allocator's lock and
    makes system calls: message thread only, never the audio thread. */
class FreedMemory
{
public:
    /** Gives the free pages the allocator keeps back to the system. */
    static void returnToSystem();

private:
    FreedMemory() = delete;
};

} // namespace ov::platform
