/*
 * Checks how presets are found on disk and how a preset's place is stored as a root name plus a
 * relative path. Each test builds the files, folders and links it needs below a temporary root,
 * then asks the presets manager, the free search functions or a PresetLocation about them.
 * Searches over trees with links that lead back on themselves run on a worker thread with a time
 * limit. The location tests go both ways, from file to XML attributes and from attributes back to
 * a file.
 */
#include "PresetsTestSupport.h"

#include "framework/presets/PresetLocation.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace presetstest;
using ov::pluginCore::PresetLocation;

namespace
{
struct PresetsFolderTest : ::testing::Test
{
    TempRoot root;
    juce::File tree = root.get().getChildFile("tree");

    juce::File file(const juce::String& relativePath) const
    {
        const auto f = tree.getChildFile(relativePath);
        f.getParentDirectory().createDirectory();
        // The content is a dummy, so the tests that expect such a file to count as a preset show
        // that its name decides, not what is in it.
        f.replaceWithText("x");
        return f;
    }

    juce::File folder(const juce::String& relativePath) const
    {
        const auto f = tree.getChildFile(relativePath);
        f.createDirectory();
        return f;
    }

    /** A symbolic link at linkPath whose stored target is the text given (relative or absolute). */
    juce::File link(const juce::String& linkPath, const juce::String& target) const
    {
        const auto l = tree.getChildFile(linkPath);
        l.getParentDirectory().createDirectory();
        // EXPECT_TRUE and not ASSERT_TRUE, because the latter returns without a value and so does
        // not compile in a function that returns a File.
        EXPECT_TRUE(juce::File::createSymbolicLink(l, target, true)) << linkPath;
        return l;
    }
};

/** Runs the search on a worker, so that a search caught in a loop fails the test instead of hanging it. */
bool searchEnds(std::function<bool()> search, bool& result)
{
    // After a timeout the worker goes on running, so it shares ownership of the promise and has
    // the search moved into it. Nothing it needs to report its result lives on this stack frame.
    auto outcome = std::make_shared<std::promise<bool>>();
    auto future = outcome->get_future();
    std::thread([outcome, search = std::move(search)] { outcome->set_value(search()); }).detach();
    // A future taken from a promise does not block when destroyed, unlike one from std::async, so
    // giving up after 20 seconds really returns. The result is left untouched in that case.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        return false;
    result = future.get();
    return true;
}
} // namespace

#if !JUCE_WINDOWS
TEST_F(PresetsFolderTest, HasPresetFilesFollowsLinksAndEndsOnCycles)
{
    file("flat/a.ovpreset");
    file("nested/x/y/z/deep.ovpreset");
    file("upper/LOUD.OVPRESET");
    file("hiddenOnly/.hidden.ovpreset");
    file("none/readme.txt");
    file("none/sub/notes.txt");
    folder("empty");
    // Three kinds of loop: to the folder above, to the link's own folder, and by absolute path to
    // the top. With no preset in the tree, the search has to visit everything and still come to an
    // end.
    link("cycle/sub/toParent", "..");
    link("cycle/sub/toSelf", ".");
    link("cycle/sub/toRoot", tree.getChildFile("cycle").getFullPathName());
    file("cycle/sub/deeper/readme.txt");
    link("cycleWithPreset/sub/toParent", "..");
    // Lies beside a link back to the top, so ending on a cycle must not mean giving up on the
    // remaining folders.
    file("cycleWithPreset/sub/later/p.ovpreset");
    // Each folder leads to the other, so neither link points to a folder above itself; checking
    // for parents alone would not end this search.
    link("mutual/a/toB", "../b");
    link("mutual/b/toA", "../a");
    link("linkToFolder/shortcut", "../nested");
    link("linkToFile/shortcut", "../flat/a.ovpreset");
    link("dangling/shortcut", "../gone.txt");
    link("linkedRoot", "flat");

    FrameworkTestProcessor processor(
        0, configBelow(tree.getChildFile("f"), tree.getChildFile("u"), tree.getChildFile("d")));
    auto& presets = processor.getPresetsManager();

    // A hidden preset counts in this search, although isPresetFile() refuses one. A link is judged
    // by its target: "shortcut" has no extension, yet linkToFile holds a preset. A dangling link,
    // a file given in place of a folder and a missing folder all give false.
    const std::pair<const char*, bool> cases[] = {
        {"flat", true},       {"nested", true},           {"upper", true},      {"hiddenOnly", true},
        {"none", false},      {"empty", false},           {"cycle", false},     {"cycleWithPreset", true},
        {"mutual", false},    {"linkToFolder", true},     {"linkToFile", true}, {"dangling", false},
        {"linkedRoot", true}, {"flat/a.ovpreset", false}, {"missing", false},
    };

    for (const auto& [name, expected] : cases)
    {
        // Starts as the opposite of what is expected, so a result that was never written cannot
        // pass.
        bool found = !expected;
        ASSERT_TRUE(searchEnds([&] { return presets.hasPresetFiles(tree.getChildFile(name)); }, found));
        EXPECT_EQ(found, expected) << name;
    }
}

TEST_F(PresetsFolderTest, OtherSearchKindsEndOnCycles)
{
    link("loop/sub/toParent", "..");
    file("loop/sub/notes.txt");
    link("emptyLoop/sub/toParent", "..");
    folder("filesOnly");
    file("filesOnly/a.txt");
    link("folderLinkOnly/shortcut", "../loop");

    using F = juce::File;
    struct Case
    {
        const char* folder;
        int what;
        bool recursive;
        const char* wildcard;
        bool expected;
    };
    // A link to a folder counts as a directory and not as a file: emptyLoop has no files even for
    // "*", but does have an entry once directories are asked for. The notes in loop lie one level
    // down, so the search that is not recursive misses them. Through folderLinkOnly the recursive
    // search reaches them by way of the link.
    const Case cases[] = {
        {"loop", F::findFiles, true, "*.ovpreset", false},
        {"loop", F::findFiles, true, "*.txt", true},
        {"loop", F::findFiles, false, "*.txt", false},
        {"loop", F::findFiles, true, "*", true},
        {"loop", F::findFilesAndDirectories, true, "*.nothing", false},
        {"emptyLoop", F::findFiles, true, "*", false},
        {"emptyLoop", F::findFiles, true, "*.txt", false},
        {"emptyLoop", F::findFilesAndDirectories, true, "*", true},
        {"filesOnly", F::findDirectories, true, "*", false},
        {"folderLinkOnly", F::findDirectories, false, "*", true},
        {"folderLinkOnly", F::findFiles, true, "*.txt", true},
    };

    for (const auto& c : cases)
    {
        bool found = !c.expected;
        ASSERT_TRUE(searchEnds(
            [&]
            {
                return ov::pluginCore::hasChildFilesFollowingShortcuts(tree.getChildFile(c.folder), c.what,
                                                                       c.recursive, c.wildcard);
            },
            found));
        EXPECT_EQ(found, c.expected) << c.folder << " " << c.what << " " << c.recursive << " " << c.wildcard;
    }
}

TEST_F(PresetsFolderTest, ResolveShortcutFollowsOneLink)
{
    const auto target = file("target.ovpreset");
    const auto first = link("first", "target.ovpreset");
    const auto second = link("second", "first");
    const auto dangling = link("dangling", "nowhere.ovpreset");

    EXPECT_EQ(ov::pluginCore::resolveShortcut(target), target);
    EXPECT_EQ(ov::pluginCore::resolveShortcut(first), target);
    // One step only: second leads to first, which is itself a link, and not on to the target.
    EXPECT_EQ(ov::pluginCore::resolveShortcut(second), first);
    // The target is returned even though nothing exists there, so a caller has to check for
    // existence itself.
    EXPECT_EQ(ov::pluginCore::resolveShortcut(dangling), tree.getChildFile("nowhere.ovpreset"));
    EXPECT_EQ(ov::pluginCore::resolveShortcut(juce::File()), juce::File());
}
#endif

TEST_F(PresetsFolderTest, IsPresetFileAcceptsOnlyVisiblePresetFiles)
{
    FrameworkTestProcessor processor(
        0, configBelow(tree.getChildFile("f"), tree.getChildFile("u"), tree.getChildFile("d")));
    const auto& presets = processor.getPresetsManager();

    EXPECT_TRUE(presets.isPresetFile(file("a.ovpreset")));
    EXPECT_TRUE(presets.isPresetFile(file("b.OVPRESET")));
    // The name alone is not enough: a folder with the right extension is refused.
    EXPECT_FALSE(presets.isPresetFile(folder("folder.ovpreset")));
    EXPECT_FALSE(presets.isPresetFile(file(".hidden.ovpreset")));
    EXPECT_FALSE(presets.isPresetFile(file("c.txt")));
    EXPECT_FALSE(presets.isPresetFile(tree.getChildFile("missing.ovpreset")));
    EXPECT_FALSE(presets.isPresetFile(juce::File()));
}

TEST_F(PresetsFolderTest, LocationOfAFileNamesItsFirstRoot)
{
    // One root inside the other: factory wins over user, user over designer.
    const auto factory = folder("roots");
    const auto user = folder("roots/user");
    const auto designer = folder("roots/user/designer");
    FrameworkTestProcessor processor(0, configBelow(factory, user, designer));
    const auto& presets = processor.getPresetsManager();

    struct Case
    {
        juce::File file;
        int root;
        const char* path;
    };
    // The preset in the designer folder lies below all three roots. Factory is matched first, so
    // the path is counted from there and becomes "user/designer/d.ovpreset". The files are never
    // created, so a location does not depend on the file being there.
    const Case cases[] = {
        {factory.getChildFile("Sub/a.ovpreset"), PresetLocation::factory, "Sub/a.ovpreset"},
        {designer.getChildFile("d.ovpreset"), PresetLocation::factory, "user/designer/d.ovpreset"},
        {tree.getChildFile("outside/o.ovpreset"), PresetLocation::none, ""},
    };
    for (const auto& c : cases)
    {
        const PresetLocation location(presets, c.file);
        EXPECT_EQ(location.getRoot(), c.root) << c.path;
        EXPECT_EQ(location.getPath(), c.path);

        juce::XmlElement element("lastPreset");
        location.writeTo(element);
        // A file outside the roots writes no root attribute, and turning its location back into a
        // file gives an empty File, not the file it came from.
        EXPECT_EQ(element.hasAttribute("root"), c.root != PresetLocation::none);
        EXPECT_EQ(element.getStringAttribute("path"), c.path);
        EXPECT_EQ(location.toFile(), c.root == PresetLocation::none ? juce::File() : c.file);
    }

    // Roots that lie side by side, so that user and designer can be matched and their attribute
    // names seen.
    FrameworkTestProcessor separate(0, configBelow(folder("F"), folder("U"), folder("D")));
    for (const auto& [base, name] :
         {std::pair{tree.getChildFile("U"), "USER"}, std::pair{tree.getChildFile("D"), "DESIGNER"}})
    {
        juce::XmlElement element("x");
        PresetLocation(separate.getPresetsManager(), base.getChildFile("p.ovpreset")).writeTo(element);
        EXPECT_EQ(element.getStringAttribute("root"), name);
        EXPECT_EQ(element.getStringAttribute("path"), "p.ovpreset");
    }
}

TEST_F(PresetsFolderTest, ReferencesResolveOnlyInsideTheirRoot)
{
    const auto user = folder("U");
    FrameworkTestProcessor processor(0, configBelow(folder("F"), user, folder("D")));
    const auto& presets = processor.getPresetsManager();
    file("escape.ovpreset"); // what the escaping paths below would reach

    struct Case
    {
        const char* root; // null: no attribute
        juce::String path;
        juce::File expected;
    };
    // The ".." paths are refused however they are written: "Sub/../../escape.ovpreset" goes down
    // one folder and up two, ending beside U. Absolute paths and "~" are refused because
    // juce::File would follow them without regard to the root. Root names must match in case, so
    // "user" is unknown. The accepted paths name files that do not exist, so resolving does not
    // require them to.
    const Case cases[] = {
        {"USER", "Sub/a.ovpreset", user.getChildFile("Sub/a.ovpreset")},
        {"USER", "./a.ovpreset", user.getChildFile("a.ovpreset")},
        {"USER", "../escape.ovpreset", {}},
        {"USER", "Sub/../../escape.ovpreset", {}},
        {"USER", "Sub\\..\\..\\escape.ovpreset", {}},
        {"USER", tree.getChildFile("escape.ovpreset").getFullPathName(), {}},
        {"USER", "~/escape.ovpreset", {}},
        {"USER", "", {}},
        {"user", "a.ovpreset", {}},
        {"OTHER", "a.ovpreset", {}},
        {nullptr, "a.ovpreset", {}},
    };

    for (const auto& c : cases)
    {
        juce::XmlElement element("lastPreset");
        if (c.root != nullptr)
            element.setAttribute("root", c.root);
        element.setAttribute("path", c.path);

        // Starts without a file, so an unknown or absent root leaves nothing to resolve against
        // and toFile() gives an empty File.
        PresetLocation location(presets);
        location.readFrom(element);
        EXPECT_EQ(location.toFile(), c.expected) << (c.root != nullptr ? c.root : "(none)") << " " << c.path;
    }
}

TEST_F(PresetsFolderTest, ReadingKeepsWhatTheElementDoesNotSay)
{
    const auto user = folder("U");
    FrameworkTestProcessor processor(0, configBelow(folder("F"), user, folder("D")));
    PresetLocation location(processor.getPresetsManager(), user.getChildFile("a.ovpreset"));

    juce::XmlElement lowerCase("x");
    lowerCase.setAttribute("root", "factory");
    // The root name is in the wrong case and the path is absent, so the element says nothing
    // usable.
    location.readFrom(lowerCase); // neither root nor path changes
    EXPECT_EQ(location.getRoot(), PresetLocation::user);
    EXPECT_EQ(location.getPath(), "a.ovpreset");

    juce::XmlElement designerOnly("x");
    designerOnly.setAttribute("root", "DESIGNER");
    // Root and path are read independently: the root moves to designer while the path stays, so
    // the location now means a file of the same name in another folder.
    location.readFrom(designerOnly);
    EXPECT_EQ(location.getRoot(), PresetLocation::designer);
    EXPECT_EQ(location.getPath(), "a.ovpreset");
}
