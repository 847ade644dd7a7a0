#pragma once

#include "BenchCase.h"
#include "BenchOptions.h"
#include "CaseResult.h"

namespace kelohostbench
{

/** Runs one case in this process: first the host alone (its audio thread and message loop), then
    with the plug-in loaded through JUCE's VST3 hosting, its parameters set as a host sets them,
    the editor opened in a window of the host's (or left closed), the audio fed at real time; then
    the memory through the editor's life cycle. Message thread; JUCE's GUI must be initialised. */
class CaseRunner
{
public:
    CaseRunner(const BenchCase& caseToRun, const BenchOptions& options);

    CaseResult run();

private:
    CaseResult::Usage measure(double seconds, const std::vector<pid_t>& hostThreads, pid_t audioThread) const;
    /** options.intervals intervals in a row into result; the median one becomes result.measured. */
    void measureIntervals(CaseResult& result, const std::vector<pid_t>& hostThreads, pid_t audioThread) const;

    const BenchCase& benchCase;
    const BenchOptions& options;
};

} // namespace kelohostbench
