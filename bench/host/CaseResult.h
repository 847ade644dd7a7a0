#pragma once

#include "ProcessProbe.h"

#include <string>
#include <utility>
#include <vector>

namespace kelohostbench
{

/** What one run of a case measured. Times in seconds over wallSeconds. */
struct CaseResult
{
    struct ThreadUsage
    {
        std::string name;
        pid_t tid = 0;
        double seconds = 0.0;
        bool host = false; // ran before the plug-in was loaded
    };

    struct Usage
    {
        double wallSeconds = 0.0;
        double processSeconds = 0.0;
        double audioSeconds = 0.0;        // the host's audio thread
        double xServerSeconds = -1.0;     // negative: not measured
        double unattributedSeconds = 0.0; // threads that ended during the interval
        std::vector<ThreadUsage> threads;

        bool valid() const { return wallSeconds > 0.0; }
        double percent(double seconds) const { return valid() ? seconds / wallSeconds * 100.0 : 0.0; }
        /** The process beyond its audio thread, in per cent of one core. */
        double beyondAudioPercent() const { return percent(processSeconds - audioSeconds); }
    };

    std::string error; // empty when the case ran

    Usage baseline;               // the host alone
    Usage measured;               // the interval with the median plug-in share
    std::vector<Usage> intervals; // every measured interval, in order

    ProcessProbe::Memory beforeLoad, loaded, open, closed, afterCycles, afterTrim;
    int cyclesRun = 0;

    int editorWidth = 0, editorHeight = 0;
    std::vector<std::pair<std::string, std::string>> parameters; // name, text as the host reads it
    double displayRefreshHz = 0.0;
    long long blocks = 0;
    int lateBlocks = 0;
    std::string loadBefore, loadAfter;
    std::string bundle;
    std::string pluginName;
    std::string screenshot;

    /** The plug-in's share: the process beyond its audio thread, less the same for the host alone. */
    double pluginPercent(const Usage& usage) const
    {
        return usage.beyondAudioPercent() - (baseline.valid() ? baseline.beyondAudioPercent() : 0.0);
    }
    double pluginPercent() const { return pluginPercent(measured); }
};

} // namespace kelohostbench
