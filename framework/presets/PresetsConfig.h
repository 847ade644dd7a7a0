#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** The preset folders and file type a product hands to the framework. */
struct PresetsConfig
{
    juce::File factoryFolder;
    juce::File userFolder;
    juce::File designerFolder;
    juce::File initPresetFile;
    juce::String fileExtension;
};

} // namespace ov::pluginCore
