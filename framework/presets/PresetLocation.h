#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ov::pluginCore
{

class PresetsManager;

/** A preset named by its root folder (factory, user or designer) and a '/'-separated path below it. */
class PresetLocation
{
public:
    enum Root : int
    {
        factory = 0,
        user = 1,
        designer = 2,
        none = -1
    };

    explicit PresetLocation(const PresetsManager& manager);
    PresetLocation(const PresetsManager& manager, const juce::File& file);

    void writeTo(juce::XmlElement& element) const;
    void readFrom(const juce::XmlElement& element);

    /** The file below the root, or the empty file when there is no root or the path would leave it
        (absolute paths, ".." components). */
    juce::File toFile() const;

    int getRoot() const { return root; }
    const juce::String& getPath() const { return path; }

    static const char* getRootName(int rootIndex);

private:
    const PresetsManager& manager;
    std::array<juce::File, 3> roots;
    int root = none;
    juce::String path;
};

} // namespace ov::pluginCore
