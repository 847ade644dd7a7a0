#pragma once

#include <string>
#include <vector>

namespace kelotest
{

/** What the kernel reports about this process's threads (Linux only: elsewhere nothing is found). */
class ThreadActivity
{
public:
    /** Kernel ids of this process's threads with that name. */
    static std::vector<int> findThreads(const std::string& name);

    /** Times the thread gave up or was taken off the CPU so far (voluntary plus involuntary context
        switches): a thread blocked without a time-out adds none. -1 when unknown. */
    static long long getContextSwitches(int threadId);

    /** CPU time the thread has used so far, in nanoseconds (the scheduler's own count). -1 when unknown,
        for example once the thread has ended. */
    static long long getCpuNanoseconds(int threadId);

    /** The CPU time of every thread of this process with that name, added up (ended ones count 0). */
    static long long getCpuNanoseconds(const std::string& name);
};

} // namespace kelotest
