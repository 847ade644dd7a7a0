/*
 * Scans the sources below each layer folder as plain text and records the includes that the
 * folder's rule does not allow. check() walks the folders and hands each file to checkFile(),
 * which gets the landing layer of a target from layerOfInclude() and compares it with the table in
 * getRules(). Nothing is preprocessed, so an include in an inactive #if branch or inside a block
 * comment counts too. A target that maps to no layer, such as a standard header, is passed over.
 */
#include "IncludeLayerChecker.h"

#include <map>
#include <regex>
#include <string>

namespace kelotest
{

namespace
{
const juce::String productData = "KeloBinaryData.h";
const juce::String frameworkData = "OvCoreBinaryData.h";
// Serves both as a path prefix below the root and as a layer name of its own, next to the plain
// folder names.
const juce::String frameworkResources = "resources/framework";

struct Rule
{
    juce::StringArray allowed;
    juce::String reason;
};

const std::map<juce::String, Rule>& getRules()
{
    // Needs one key for each name in getLayerFolders(), because checkFile() uses at(), which
    // throws on a missing key. The allowed strings are compared whole with what layerOfInclude()
    // returns, so they also hold the two data header names. The plug-in rule allows every possible
    // result and therefore needs no reason.
    static const std::map<juce::String, Rule> rules{
        {"platform", {{"platform"}, "platform code includes nothing of ours"}},
        {"framework",
         {{"framework", "platform", frameworkData, frameworkResources},
          "the framework includes neither engine, interface, plug-in nor product code"}},
        {"engine",
         {{"engine", "framework", "platform", "resources", frameworkResources, productData, frameworkData},
          "the engine never includes interface or plug-in code"}},
        {"interface",
         {{"interface", "engine", "framework", "platform", "resources", frameworkResources, productData,
           frameworkData},
          "the interface never includes plug-in code"}},
        {"resources", {{"resources", frameworkResources}, "resources include only resources"}},
        {"plugin",
         {{"plugin", "interface", "engine", "framework", "platform", "resources", frameworkResources,
           productData, frameworkData},
          {}}},
    };
    return rules;
}

juce::String firstComponent(const juce::String& relativePath)
{
    // A path without a slash comes back whole, so a file directly in the root yields its own name
    // and matches no layer.
    return relativePath.upToFirstOccurrenceOf("/", false, false);
}
} // namespace

juce::String IncludeLayerChecker::Violation::describe() const
{
    return file + ":" + juce::String(line) + ": includes \"" + include + "\": " + reason;
}

IncludeLayerChecker::IncludeLayerChecker(juce::File sourceRoot) : root(std::move(sourceRoot)) {}

const juce::StringArray& IncludeLayerChecker::getLayerFolders()
{
    static const juce::StringArray folders{"framework", "engine", "interface",
                                           "platform",  "plugin", "resources"};
    return folders;
}

juce::String IncludeLayerChecker::layerOfInclude(const juce::File& includingFile, const juce::String& target,
                                                 bool quoted) const
{
    // The data headers are recognised by file name before any lookup on disk, so they need not
    // exist in the tree.
    const auto name = target.fromLastOccurrenceOf("/", false, false);
    if (name == productData || name == frameworkData)
        return name;

    auto layerOf = [this](const juce::File& file) -> juce::String
    {
        // An empty result means "not ours", and checkFile() skips it.
        if (!file.isAChildOf(root))
            return {};
        const auto relative = file.getRelativePathFrom(root).replaceCharacter('\\', '/');
        // The framework's own data (its icon paths) sits below resources/framework and counts as
        // the framework's.
        if (relative.startsWith(frameworkResources + "/"))
            return frameworkResources;
        const auto folder = firstComponent(relative);
        return getLayerFolders().contains(folder) ? folder : juce::String();
    };

    // A quoted include is looked up beside the including file first, as the compiler does.
    if (quoted)
    {
        // getChildFile() resolves "../", so "../interface/View.h" in engine/A.cpp becomes
        // interface/View.h below the root and lands in interface.
        const auto besideIt = includingFile.getParentDirectory().getChildFile(target);
        if (besideIt.existsAsFile())
            return layerOf(besideIt);
    }

    // Then from the root, which is on every target's include path.
    if (juce::File::isAbsolutePath(target))
        return layerOf(juce::File(target));
    // The file need not exist: "engine/Gone.h" still counts as engine, while <vector> becomes
    // root/vector, whose first component is no layer.
    return layerOf(root.getChildFile(target));
}

void IncludeLayerChecker::checkFile(const juce::File& file, const juce::String& layer, Report& report) const
{
    // Group 1 is the opening delimiter, group 2 the path. Only blanks may precede the #, which
    // leaves out lines commented with //.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const auto& rule = getRules().at(layer);

    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    ++report.filesRead;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto text = lines[i].toStdString();
        std::smatch match;
        if (!std::regex_search(text, match, includeLine))
            continue;

        ++report.includesRead;
        const juce::String target(match[2].str());
        const auto targetLayer = layerOfInclude(file, target, match[1].str() == "\"");
        if (targetLayer.isEmpty() || rule.allowed.contains(targetLayer))
            continue;

        report.violations.push_back(
            {file.getRelativePathFrom(root).replaceCharacter('\\', '/'), i + 1, target, rule.reason});
    }
}

IncludeLayerChecker::Report IncludeLayerChecker::check() const
{
    Report report;
    for (const auto& layer : getLayerFolders())
    {
        const auto folder = root.getChildFile(layer);
        // A missing folder is no error, so a wrong root gives an empty report; callers can tell
        // from the counts.
        if (!folder.isDirectory())
            continue;

        auto files = folder.findChildFiles(juce::File::findFiles, true, "*.cpp;*.h;*.c;*.hpp;*.inl;*.mm");
        // Keeps the order of violations independent of the order in which the file system lists
        // the files.
        files.sort();
        for (const auto& file : files)
            checkFile(file, layer, report);
    }
    return report;
}

} // namespace kelotest
