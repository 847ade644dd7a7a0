/*
 * Runs the include check over the real source tree, where no violation may turn up, and over small
 * temporary trees that each hold one planted include. Every planted case builds its own
 * PlantedTree, adds a seventh file to the six headers, runs the check and compares the report with
 * the expected verdict. The real run also demands minimum counts, since an empty tree would
 * otherwise pass.
 */
#include "IncludeLayerChecker.h"

#include <gtest/gtest.h>

using kelotest::IncludeLayerChecker;

namespace
{
// Puts one violation on each line, so a failing expectation lists them all in its message.
juce::String describeAll(const IncludeLayerChecker::Report& report)
{
    juce::StringArray lines;
    for (const auto& violation : report.violations)
        lines.add(violation.describe());
    return lines.joinIntoString("\n");
}

/** A throw-away source tree with one header in each layer. */
struct PlantedTree
{
    // The headers have to exist for relative includes to be resolved. Without interface/View.h on
    // disk, "../interface/View.h" in engine/A.cpp would be tried from the root instead, end up
    // outside it and go unreported.
    PlantedTree()
    {
        root.createDirectory();
        for (const auto* header : {"framework/Base.h", "engine/Engine.h", "interface/View.h", "platform/Os.h",
                                   "plugin/Entry.h", "resources/tables/Tables.h"})
            write(header, "#pragma once\n");
    }
    // Also runs when a failed ASSERT leaves the test early, so no tree stays behind in the temp
    // folder.
    ~PlantedTree() { root.deleteRecursively(); }

    // A failed ASSERT_TRUE leaves only this function, not the calling test; the test still counts
    // as failed but carries on.
    void write(const juce::String& path, const juce::String& text) const
    {
        const auto file = root.getChildFile(path);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(text)) << file.getFullPathName();
    }

    // Set before the constructor body uses it. The random part of the name keeps trees of parallel
    // runs apart.
    const juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getChildFile("kelo-layers-" + juce::Uuid().toString());
};
} // namespace

TEST(IncludeLayers, NoLayerReachesIntoOneItMustNotDependOn)
{
    const juce::File sourceRoot(KELO_SOURCE_DIR);
    // Stops at once on a wrong path, which check() itself would accept by skipping the missing
    // folders.
    ASSERT_TRUE(sourceRoot.getChildFile("framework").isDirectory()) << sourceRoot.getFullPathName();

    const auto report = IncludeLayerChecker(sourceRoot).check();

    // The checker must have read the tree, not an empty folder.
    EXPECT_GT(report.filesRead, 40);
    EXPECT_GT(report.includesRead, 100);
    EXPECT_TRUE(report.violations.empty()) << describeAll(report);
}

TEST(IncludeLayers, CatchesPlantedIncludes)
{
    struct Case
    {
        const char* file;
        const char* line;
        bool violates;
    };
    // The cases vary the delimiter, the spacing, the extension, the folder depth and the way the
    // target is resolved. "Engine.h" in engine/A.cpp is found beside the including file, and
    // KeloBinaryData.h exists nowhere in the tree but is known by its name. A file named here must
    // not be one of the planted headers, or it would replace that header and the file count would
    // drop to six.
    const Case cases[] = {
        {"engine/analysis/A.cpp", "#include \"interface/View.h\"", true},
        {"engine/analysis/A.cpp", "#include <interface/View.h>", true},
        {"engine/A.cpp", "#include \"../interface/View.h\"", true},
        {"engine/A.h", "  #  include   \"interface/View.h\"", true},
        {"engine/A.cpp", "#include \"plugin/Entry.h\"", true},
        {"engine/A.cpp", "#include \"framework/Base.h\"", false},
        {"engine/A.cpp", "#include \"resources/tables/Tables.h\"", false},
        {"engine/A.cpp", "#include \"KeloBinaryData.h\"", false},
        {"engine/A.cpp", "#include \"Engine.h\"", false},
        {"engine/A.cpp", "// #include \"interface/View.h\"", false},
        {"framework/F.cpp", "#include \"engine/Engine.h\"", true},
        {"framework/F.cpp", "#include \"interface/View.h\"", true},
        {"framework/F.cpp", "#include \"plugin/Entry.h\"", true},
        {"framework/F.cpp", "#include \"resources/tables/Tables.h\"", true},
        {"framework/F.cpp", "#include \"KeloBinaryData.h\"", true},
        {"framework/sub/F.cpp", "#include \"../../engine/Engine.h\"", true},
        {"framework/F.cpp", "#include \"OvCoreBinaryData.h\"", false},
        {"framework/F.cpp", "#include \"platform/Os.h\"", false},
        {"framework/F.cpp", "#include <juce_core/juce_core.h>", false},
        {"platform/P.cpp", "#include \"framework/Base.h\"", true},
        {"platform/P.cpp", "#include \"engine/Engine.h\"", true},
        {"platform/P.c", "#include \"plugin/Entry.h\"", true},
        {"platform/P.cpp", "#include \"OvCoreBinaryData.h\"", true},
        {"platform/P.cpp", "#include \"KeloBinaryData.h\"", true},
        {"platform/sub/P.h", "#include \"../Os.h\"", false},
        {"platform/P.cpp", "#include <cstdint>", false},
        {"interface/V.cpp", "#include \"plugin/Entry.h\"", true},
        {"interface/V.cpp", "#include \"engine/Engine.h\"", false},
        {"interface/spectrogram/S.cpp", "#include \"../../plugin/Entry.h\"", true},
        {"interface/look/L.h", "#include \"../View.h\"", false},
        {"framework/gui/look/L.cpp", "#include \"../../../interface/View.h\"", true},
        {"framework/gui/controls/C.h", "#include \"framework/Base.h\"", false},
        {"framework/presets/P.cpp", "#include \"engine/Engine.h\"", true},
        {"plugin/E.cpp", "#include \"interface/View.h\"", false},
        {"resources/tables/T.cpp", "#include \"engine/Engine.h\"", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.file) + ": " + c.line);
        PlantedTree tree;
        tree.write(c.file, "#pragma once\n\n#include <vector>\n" + juce::String(c.line) + "\n");

        const auto report = IncludeLayerChecker(tree.root).check();
        // Six planted headers plus the file of this case, whatever its extension or depth.
        EXPECT_EQ(report.filesRead, 7);
        if (!c.violates)
        {
            EXPECT_TRUE(report.violations.empty()) << describeAll(report);
            continue;
        }
        // Has to be an ASSERT, because the expectations below read element 0.
        ASSERT_EQ(report.violations.size(), 1u) << describeAll(report);
        EXPECT_EQ(report.violations[0].file, c.file);
        EXPECT_EQ(report.violations[0].line, 4);
        EXPECT_FALSE(report.violations[0].reason.isEmpty());
    }
}
