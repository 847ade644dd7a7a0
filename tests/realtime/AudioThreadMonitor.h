#pragma once

#include "RealtimeHooks.h"

#include <string>

namespace kelotest
{

/** What the counting hooks saw on the marked audio thread since the last reset. */
class AudioThreadMonitor
{
public:
    struct Counts
    {
        long allocations = 0;
        long deallocations = 0;
        long locks = 0;
        long waits = 0;
        long systemCalls = 0;

        long total() const { return allocations + deallocations + locks + waits + systemCalls; }
    };

    /** Marks the constructing thread as the audio thread until destruction. */
    class ScopedAudioThread
    {
    public:
        ScopedAudioThread() { kelo_rt_mark_this_thread(1); }
        ~ScopedAudioThread() { kelo_rt_mark_this_thread(0); }
        ScopedAudioThread(const ScopedAudioThread&) = delete;
        ScopedAudioThread& operator=(const ScopedAudioThread&) = delete;
    };

    /** Once, on the main thread, before anything is marked. */
    static void initialise() { kelo_rt_initialise(); }

    /** Only while no thread is marked. */
    static void reset() { kelo_rt_reset(); }

    static Counts counts();
    static long count(KeloRtHook hook) { return kelo_rt_count(hook); }

    /** Every hook that counted, and each distinct call stack that reached one, demangled. Allocates:
        call it only from an unmarked thread. */
    static std::string report();

private:
    AudioThreadMonitor() = delete;
};

} // namespace kelotest
