/*
 * Holds the fixed table of benchmark cases and looks one up by name. Later cases are copies of
 * earlier ones with some fields changed, so an edit to one can reach those after it.
 */
#include "BenchCase.h"

namespace kelohostbench
{

const std::vector<BenchCase>& BenchCase::all()
{
    static const std::vector<BenchCase> cases = []
    {
        std::vector<BenchCase> list;

        BenchCase standard;
        standard.name = "default-static-classic";
        standard.title = "editor at its default size, Static, Classic";
        standard.mode = "Classic";
        standard.drawMode = "Static";
        standard.cpuGoalPercent = 3.0;
        standard.cycleGrowthGoalMiB = 0.5;
        standard.heldMemoryGoalMiB = 2.0;
        list.push_back(standard);

        // Keeps the mode and the goals for cycle growth (0.5 MiB) and held memory (2 MiB) from the
        // case above.
        BenchCase large = standard;
        large.name = "large-static-classic";
        large.title = "editor at 1818 x 1000, Static, Classic";
        large.width = 1818;
        large.height = 1000;
        large.cpuGoalPercent = 5.0;
        large.xServerGoalPercent = 1.0;
        large.openMemoryGoalMiB = 40.0;
        list.push_back(large);

        BenchCase scroll = large;
        scroll.name = "large-scroll-enhanced";
        scroll.title = "editor at 1818 x 1000, Scroll, Enhanced";
        scroll.mode = "Enhanced";
        scroll.drawMode = "Scroll";
        scroll.cpuGoalPercent = 20.0;
        // Takes back the goal copied from the large case; its 40 MiB for the open editor still
        // applies here.
        scroll.xServerGoalPercent = -1.0;
        list.push_back(scroll);

        BenchCase closed;
        closed.name = "closed-16";
        closed.title = "16 instances, editors never opened";
        closed.instances = 16;
        closed.openEditor = false;
        // The limit is for the 16 instances together, as the CPU share is taken from the whole
        // process.
        closed.cpuGoalPercent = 0.1;
        list.push_back(closed);

        return list;
    }();
    return cases;
}

const BenchCase* BenchCase::find(const std::string& name)
{
    // The pointer stays good until the program exits, because the list is static and const.
    for (const auto& c : all())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace kelohostbench
