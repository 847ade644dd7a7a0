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
};

} // namespace kelotest
