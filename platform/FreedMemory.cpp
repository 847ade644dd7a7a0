#include "platform/FreedMemory.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS || defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ov::platform
{

void FreedMemory::returnToSystem()
{
#if JUCE_WINDOWS
    _heapmin();
#elif defined(__GLIBC__)
    // 0: keep no slack at the top of the heap; the free pages inside it go back as well.
    malloc_trim(0);
#endif
}

} // namespace ov::platform
