#pragma once

#include <sys/types.h>

#include <string>

namespace kelohostbench
{

/** The command line of KeloHostBench. */
struct BenchOptions
{
    std::string caseName;
    std::string bundle;            // empty: the bundle this build made
    double seconds = 10.0;         // measured, editor open or instances idle
    int intervals = 1;             // measured that many times in a row; the median counts
    double baselineSeconds = 10.0; // the host alone, before the plug-in loads
    double warmUpSeconds = 2.0;
    int cycles = 10; // more open/close cycles after the first, for the memory
    pid_t xServerPid = 0;
    int refreshHz = 60; // the display's, as JUCE sees it; 0: as the X server has it
    std::string rowsFile, detailsFile, screenshotFile;
    bool yardstick = false; // the bundle is the do-nothing plug-in: figures without goals
    bool list = false;
    bool help = false;
    std::string error;

    static BenchOptions parse(int argc, char** argv);
    static const char* usage();
};

} // namespace kelohostbench
