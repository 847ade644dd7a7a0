/*
 * Reads the kernel's running totals and turns them into seconds and MiB. take() gathers wall,
 * thread and process times one after another, not at a single instant, and its CPU times are
 * totals so far, so the use over an interval is the difference between two snapshots. The helpers
 * return -1 where a source cannot be read.
 */
#include "ProcessProbe.h"

#include <juce_core/juce_core.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace kelohostbench
{

namespace
{
juce::String readProcFile(const juce::String& path)
{
    // /proc files report a size of 0, so loadFileAsString reads them as a stream to the end.
    return juce::File(path).loadFileAsString();
}

/** schedstat's first field: the time the thread ran, in nanoseconds (finer than stat's ticks). */
double taskSeconds(const juce::String& taskFolder)
{
    // A thread that has ended leaves nothing to read, so there are no tokens. A first field of
    // 2500000000 gives 2.5 s.
    const auto fields = juce::StringArray::fromTokens(readProcFile(taskFolder + "/schedstat"), false);
    if (fields.isEmpty())
        return -1.0;
    return static_cast<double>(fields[0].getLargeIntValue()) * 1.0e-9;
}

double processSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1.0;
    const auto seconds = [](const timeval& t)
    { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1.0e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double otherProcessSeconds(pid_t pid)
{
    // The task folder lists live threads only, so the time of a thread that ends drops out of
    // later totals.
    const auto tasks =
        juce::File("/proc/" + juce::String(pid) + "/task").findChildFiles(juce::File::findDirectories, false);
    if (tasks.isEmpty())
        return -1.0;
    double total = 0.0;
    for (const auto& task : tasks)
        if (const auto seconds = taskSeconds(task.getFullPathName()); seconds > 0.0)
            total += seconds;
    return total;
}

double statusMiB(const juce::StringArray& lines, const char* key)
{
    // The key carries its colon so that it matches a whole field name. "VmRSS: 204800 kB" leaves
    // "204800 kB", whose leading number divided by 1024 gives 200 MiB.
    for (const auto& line : lines)
        if (line.startsWith(key))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue() / 1024.0;
    return -1.0;
}
} // namespace

ProcessProbe::Snapshot ProcessProbe::take(pid_t otherPid)
{
    Snapshot snapshot;
    // steady_clock counts from an arbitrary point, so this value only means something when
    // subtracted from another.
    snapshot.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        const auto folder = task.getFullPathName();
        const auto seconds = taskSeconds(folder);
        if (seconds < 0.0)
            continue; // ended meanwhile
        ThreadSample sample;
        sample.tid = static_cast<pid_t>(task.getFileName().getIntValue());
        // The name is empty if the thread ends between the two reads; the sample is kept all the
        // same.
        sample.name = readProcFile(folder + "/comm").trim().toStdString();
        sample.cpuSeconds = seconds;
        snapshot.threads.push_back(std::move(sample));
    }
    snapshot.processSeconds = processSeconds();
    if (otherPid > 0)
        snapshot.otherSeconds = otherProcessSeconds(otherPid);
    return snapshot;
}

ProcessProbe::Memory ProcessProbe::readMemory()
{
    const auto lines = juce::StringArray::fromLines(readProcFile("/proc/self/status"));
    Memory memory;
    memory.residentMiB = statusMiB(lines, "VmRSS:");
    memory.anonymousMiB = statusMiB(lines, "RssAnon:");
    return memory;
}

std::vector<pid_t> ProcessProbe::threadIds()
{
    std::vector<pid_t> ids;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        ids.push_back(static_cast<pid_t>(task.getFileName().getIntValue()));
    return ids;
}

// The kernel's id for the calling thread, the same number that names its folder in
// /proc/self/task; a pthread_t would not match.
pid_t ProcessProbe::currentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

std::string ProcessProbe::loadAverage()
{
    // "0.52 0.58 0.59 1/467 12345" becomes "0.52 0.58 0.59", the averages over 1, 5 and 15
    // minutes.
    const auto fields = juce::StringArray::fromTokens(readProcFile("/proc/loadavg"), " ", "");
    if (fields.size() < 3)
        return "unknown";
    return (fields[0] + " " + fields[1] + " " + fields[2]).toStdString();
}

} // namespace kelohostbench
