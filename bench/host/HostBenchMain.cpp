// What a user pays for Kelo in a host: the built bundle loaded through JUCE's VST3 hosting, audio fed
// at real time, the editor on the X screen. One case per run (--list names them); bench/run.sh runs
// them all on an Xvfb screen of its own and puts the figures into bench/README.md.

#include "BenchCase.h"
#include "BenchOptions.h"
#include "CaseReport.h"
#include "CaseRunner.h"
#include "FreshUserFolder.h"
#include "VirtualDisplay.h"
#include "unit/X11AtomGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

using namespace kelohostbench;

namespace
{
/** header goes first into a file that does not exist yet, so that several runs make one table. */
bool appendTo(const std::string& path, const std::string& text, const std::string& header = {})
{
    if (path.empty())
        return true;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    const auto start = file.existsAsFile() ? std::string() : header;
    return file.appendText(juce::String::fromUTF8((start + text).c_str()), false, false, "\n");
}
} // namespace

int main(int argc, char** argv)
{
    const auto options = BenchOptions::parse(argc, argv);
    if (options.help || options.list || !options.error.empty())
    {
        if (!options.error.empty())
            std::cerr << "KeloHostBench: " << options.error << "\n";
        if (options.list)
            for (const auto& c : BenchCase::all())
                std::cout << c.name << "\t" << c.title << "\n";
        else
            std::cerr << BenchOptions::usage();
        return options.error.empty() ? 0 : 2;
    }

    const auto* benchCase = BenchCase::find(options.caseName);
    if (benchCase == nullptr)
    {
        std::cerr << "KeloHostBench: no case " << options.caseName << " (--list names them)\n";
        return 2;
    }
    if (benchCase->openEditor && !kelotest::X11AtomGuard::isDisplayAvailable())
    {
        std::cerr << "KeloHostBench: the case opens the editor and needs an X display\n";
        return 2;
    }

    if (kelotest::X11AtomGuard::isDisplayAvailable())
    {
        if (options.refreshHz > 0)
            if (const auto problem = VirtualDisplay::setUp(options.refreshHz); !problem.empty())
                std::cerr << "KeloHostBench: " << problem << "; the display keeps the X server's own rate\n";
        // Away from the editor's window, as when the user looks on without pointing.
        kelotest::X11AtomGuard::movePointer(2500, 1400);
    }

    // Before anything of the plug-in exists: a new user, with nothing remembered.
    const FreshUserFolder user;
    int status = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        if (!user.switchOffUpdateChecks())
        {
            std::cerr << "KeloHostBench: cannot write the settings in " << user.get().getFullPathName()
                      << "\n";
            return 2;
        }

        CaseRunner runner(*benchCase, options);
        const auto result = runner.run();
        const CaseReport report(*benchCase, options, result);

        std::cout << CaseReport::goalTableHeader() << report.goalRows() << "\n"
                  << report.details() << std::flush;
        if (!appendTo(options.rowsFile, report.goalRows(), CaseReport::goalTableHeader()) ||
            !appendTo(options.detailsFile, report.details() + "\n"))
        {
            std::cerr << "KeloHostBench: cannot write the report files\n";
            status = 1;
        }
        if (!result.error.empty())
            status = 1;
    }
    return status;
}
