#pragma once

#include "BenchCase.h"
#include "BenchOptions.h"
#include "CaseResult.h"

#include <functional>
#include <string>

namespace kelohostbench
{

/** A case's figures in Markdown: its rows of the goals table (measured, goal, met or missed) and a
    section with everything behind them (threads, X server, memory, the run's conditions). */
class CaseReport
{
public:
    CaseReport(const BenchCase& benchCase, const BenchOptions& options, const CaseResult& result);

    std::string goalRows() const;
    std::string details() const;

    /** The goals table's header, for whoever puts the rows of several cases together. */
    static std::string goalTableHeader();

private:
    std::string title() const;
    /** The range over the intervals of a figure taken from each, when there are several. */
    std::string range(const std::function<double(const CaseResult::Usage&)>& figure) const;
    std::string threadTable() const;
    std::string memoryLine() const;

    const BenchCase& benchCase;
    const BenchOptions& options;
    const CaseResult& result;
};

} // namespace kelohostbench
