/*
 * Turns the command line into a BenchOptions, starting from the defaults in the struct. Each
 * argument is compared with the known flags in turn; flags with a value go through takeValue, and
 * numbers also through toNumber. Failure is reported in the error text, not by an exception, so
 * the caller has to look at it before using the rest.
 */
#include "BenchOptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kelohostbench
{

namespace
{
// Matches only the form flag=value. For "--seconds=10" the flag is 9 characters long, arg[9] is
// '=' and value becomes "10"; a bare "--seconds" does not match and ends up as an unknown
// argument. value is left alone unless the flag matches.
bool takeValue(const char* arg, const char* flag, std::string& value)
{
    const auto length = std::strlen(flag);
    if (std::strncmp(arg, flag, length) != 0 || arg[length] != '=')
        return false;
    value = arg + length + 1;
    return true;
}

bool toNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text has to be a number: "10s" stops strtod at the "s" and is refused, as are an
    // empty text and negative values.
    return !text.empty() && end != nullptr && *end == '\0' && value >= 0.0;
}
} // namespace

const char* BenchOptions::usage()
{
    return "KeloHostBench --case=NAME [--seconds=10] [--intervals=1] [--baseline-seconds=10] "
           "[--warm-up-seconds=2]\n"
           "              [--cycles=10] [--x-server-pid=PID] [--refresh-hz=60] [--bundle=PATH.vst3 "
           "[--yardstick]]\n"
           "              [--rows=FILE] [--details=FILE] [--screenshot=FILE.png]\n"
           "KeloHostBench --list\n";
}

BenchOptions BenchOptions::parse(int argc, char** argv)
{
    BenchOptions options;
    // Stops at the first error, so that is the one reported.
    for (int i = 1; i < argc && options.error.empty(); ++i)
    {
        const char* arg = argv[i];
        std::string value;
        double number = 0.0;
        // Shared by the numeric flags; on a bad number the target keeps its earlier value.
        const auto numeric = [&](double& target)
        {
            if (!toNumber(value, number))
                options.error = std::string("not a number: ") + arg;
            else
                target = number;
        };

        if (std::strcmp(arg, "--list") == 0)
            options.list = true;
        else if (std::strcmp(arg, "--yardstick") == 0)
            options.yardstick = true;
        else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            options.help = true;
        else if (takeValue(arg, "--case", value))
            options.caseName = value;
        else if (takeValue(arg, "--bundle", value))
            options.bundle = value;
        else if (takeValue(arg, "--seconds", value))
            numeric(options.seconds);
        else if (takeValue(arg, "--baseline-seconds", value))
            numeric(options.baselineSeconds);
        else if (takeValue(arg, "--warm-up-seconds", value))
            numeric(options.warmUpSeconds);
        else if (takeValue(arg, "--intervals", value))
        {
            double intervals = 1.0;
            numeric(intervals);
            // Fractions are cut off and at least one interval remains, since the median is picked
            // from the list: 2.9 gives 2, and 0 gives 1.
            options.intervals = std::max(1, static_cast<int>(intervals));
        }
        else if (takeValue(arg, "--cycles", value))
        {
            double cycles = 0.0;
            numeric(cycles);
            options.cycles = static_cast<int>(cycles);
        }
        else if (takeValue(arg, "--refresh-hz", value))
        {
            double hz = 0.0;
            numeric(hz);
            options.refreshHz = static_cast<int>(hz);
        }
        else if (takeValue(arg, "--x-server-pid", value))
        {
            double pid = 0.0;
            numeric(pid);
            options.xServerPid = static_cast<pid_t>(pid);
        }
        else if (takeValue(arg, "--rows", value))
            options.rowsFile = value;
        else if (takeValue(arg, "--details", value))
            options.detailsFile = value;
        else if (takeValue(arg, "--screenshot", value))
            options.screenshotFile = value;
        else
            options.error = std::string("unknown argument: ") + arg;
    }
    // An error found earlier is kept, and --list and --help need no case.
    if (options.error.empty() && !options.list && !options.help && options.caseName.empty())
        options.error = "no --case given";
    return options;
}

} // namespace kelohostbench
