#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelohostbench
{

/** CPU time and memory of this process, of each of its threads and of another process (the X
    server), read from /proc and getrusage (Linux). Times are seconds; a figure the system does not
    give is negative. */
class ProcessProbe
{
public:
    struct ThreadSample
    {
        pid_t tid = 0;
        std::string name;
        double cpuSeconds = 0.0;
    };

    struct Snapshot
    {
        double wallSeconds = 0.0;    // a monotonic clock
        double processSeconds = 0.0; // user + system of every thread, ended ones included
        double otherSeconds = -1.0;  // the other process, all its threads
        std::vector<ThreadSample> threads;
    };

    struct Memory
    {
        double residentMiB = -1.0;
        double anonymousMiB = -1.0;
    };

    /** otherPid 0: no other process. */
    static Snapshot take(pid_t otherPid);
    static Memory readMemory();
    static std::vector<pid_t> threadIds();
    static pid_t currentThreadId();
    static std::string loadAverage();

private:
    ProcessProbe() = delete;
};

} // namespace kelohostbench
