/*
 * Converts between a preset file and a root index with a relative path, which can be stored as
 * XML. The index ties together the Root values, rootNames and roots, so all three must keep the
 * same order. Reading accepts what the XML holds; the path is checked only when toFile() resolves
 * it.
 */
#include "framework/presets/PresetLocation.h"

#include "framework/presets/PresetsManager.h"

namespace ov::pluginCore
{
namespace
{
constexpr std::array<const char*, 3> rootNames{"FACTORY", "USER", "DESIGNER"};

bool isSafeRelativePath(const juce::String& relativePath)
{
    if (relativePath.isEmpty() || juce::File::isAbsolutePath(relativePath) ||
        relativePath.startsWithChar('/') || relativePath.startsWithChar('\\'))
        return false;

    juce::StringArray parts;
    parts.addTokens(relativePath, "/\\", {});
    // Only a whole ".." component is refused: "a/../b" fails, "a..b/c" passes.
    for (const auto& part : parts)
        if (part == "..")
            return false;

    return true;
}
} // namespace

const char* PresetLocation::getRootName(int rootIndex)
{
    return rootIndex >= 0 && rootIndex < (int)rootNames.size() ? rootNames[(size_t)rootIndex] : "";
}

PresetLocation::PresetLocation(const PresetsManager& m) : manager(m)
{
    const auto& config = manager.getConfig();
    roots = {config.factoryFolder, config.userFolder, config.designerFolder};
}

PresetLocation::PresetLocation(const PresetsManager& m, const juce::File& file) : PresetLocation(m)
{
    for (int i = 0; i < (int)roots.size(); ++i)
    {
        const auto& folder = roots[(size_t)i];
        // The first root containing the file wins; with no match, root stays none and path stays
        // empty.
        if (folder != juce::File() && file.isAChildOf(folder))
        {
            root = i;
            path = file.getRelativePathFrom(folder).replaceCharacter('\\', '/');
            return;
        }
    }
}

void PresetLocation::writeTo(juce::XmlElement& element) const
{
    if (root >= 0 && root < (int)roots.size())
        element.setAttribute("root", rootNames[(size_t)root]);
    element.setAttribute("path", path);
}

void PresetLocation::readFrom(const juce::XmlElement& element)
{
    const auto rootText = element.getStringAttribute("root");
    for (int i = 0; i < (int)rootNames.size(); ++i)
        if (rootText == rootNames[(size_t)i])
        {
            // An unknown or absent name leaves root as it was.
            root = i;
            break;
        }

    if (element.hasAttribute("path"))
        path = element.getStringAttribute("path");
}

juce::File PresetLocation::toFile() const
{
    if (root < 0 || root >= (int)roots.size())
        return {};

    const auto& folder = roots[(size_t)root];
    // References come from host chunks and the settings file: never let them point outside the root.
    if (folder == juce::File() || !isSafeRelativePath(path))
        return {};

    const auto file = folder.getChildFile(path);
    // Also turns away a path that resolves to the root folder itself, such as ".".
    return file.isAChildOf(folder) ? file : juce::File();
}

} // namespace ov::pluginCore
