/*
 * Reads the Linux /proc/self/task entries to find threads by name and report their context
 * switches and CPU time. Ids from findThreads feed the per-thread readers, and the by-name CPU
 * total combines the two steps. On other platforms the list is empty, the per-thread readers give
 * -1 and the total is 0.
 */
#include "ThreadActivity.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kelotest
{

std::vector<int> ThreadActivity::findThreads(const std::string& name)
{
    std::vector<int> ids;
#if JUCE_LINUX
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
    {
        // The kernel ends comm with a newline, hence the trim, and keeps only 15 characters of a
        // name, so a longer one finds nothing.
        const auto comm = entry.getFile().getChildFile("comm").loadFileAsString().trim();
        if (comm.toStdString() == name)
            ids.push_back(entry.getFile().getFileName().getIntValue());
    }
#else
    juce::ignoreUnused(name);
#endif
    return ids;
}

long long ThreadActivity::getContextSwitches(int threadId)
{
#if JUCE_LINUX
    std::ifstream status("/proc/self/task/" + std::to_string(threadId) + "/status");
    long long total = 0;
    int found = 0;
    for (std::string line; std::getline(status, line);)
    {
        for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
        {
            // Only a match at the line's start counts: the nonvoluntary key contains the voluntary
            // one and would otherwise be added twice.
            if (line.rfind(key, 0) == 0)
            {
                std::istringstream value(line.substr(std::string(key).size()));
                long long count = 0;
                value >> count;
                total += count;
                ++found;
            }
        }
    }
    // Both counters must have been read; a thread that has ended leaves found at 0 and gives -1.
    return found == 2 ? total : -1;
#else
    juce::ignoreUnused(threadId);
    return -1;
#endif
}

long long ThreadActivity::getCpuNanoseconds(int threadId)
{
#if JUCE_LINUX
    std::ifstream schedstat("/proc/self/task/" + std::to_string(threadId) + "/schedstat");
    long long onCpu = -1;
    // The first schedstat field is the time spent on the CPU.
    if (!(schedstat >> onCpu))
        return -1;
    return onCpu;
#else
    juce::ignoreUnused(threadId);
    return -1;
#endif
}

long long ThreadActivity::getCpuNanoseconds(const std::string& name)
{
    long long total = 0;
    // A thread may end after being listed; its -1 becomes 0 instead of lowering the total.
    for (const auto id : findThreads(name))
        total += std::max(0LL, getCpuNanoseconds(id));
    return total;
}

} // namespace kelotest
