#pragma once

#include "SummaryReporter.h"

#include <string>
#include <vector>

namespace kelobench
{

/** The machine and the goal ratios as Markdown, for the console and for bench/README.md. With
    several runs of the whole set, each row shows the run with the median ratio and the spread of
    the ratio over all runs; loadAverages holds the load before each run. */
std::string makeSummary(const std::vector<const SummaryReporter*>& runs,
                        const std::vector<std::string>& loadAverages);

} // namespace kelobench
