#pragma once

#include "support/MessagePump.h"

namespace kelotest
{

/** A busy-wait step that makes no system call, so a waiting audio thread stays uncounted. */
inline void spinPause() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace kelotest
