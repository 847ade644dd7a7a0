#pragma once

#include <string>
#include <vector>

namespace kelohostbench
{

/** One situation a user is in, with its goal. Settings are the texts the hosted parameters take. */
struct BenchCase
{
    std::string name;  // on the command line
    std::string title; // in the report
    int instances = 1;
    bool openEditor = true;
    int width = 0, height = 0; // 0: the size the editor opens at
    std::string mode, drawMode;
    double cpuGoalPercent = 0.0;
    double xServerGoalPercent = -1.0; // negative: no goal
    double openMemoryGoalMiB = -1.0;  // negative: no goal
    /** Private memory (RssAnon) after the open/close cycles less after the first close: the plug-in
        must not pile up what it frees. Negative: no goal. */
    double cycleGrowthGoalMiB = -1.0;
    /** Private memory after the cycles and a malloc_trim of the benchmark's own, above before the
        editor opened: what the plug-in still holds, without what the allocator keeps. Negative: no
        goal. */
    double heldMemoryGoalMiB = -1.0;

    static const std::vector<BenchCase>& all();
    static const BenchCase* find(const std::string& name);
};

} // namespace kelohostbench
