#pragma once

#include "SummaryReporter.h"

#include <string>

namespace kelobench
{

/** The machine and the goal ratios as Markdown, for the console and for bench/README.md. */
std::string makeSummary(const SummaryReporter& results);

} // namespace kelobench
