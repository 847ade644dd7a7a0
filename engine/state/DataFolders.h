#pragma once

#include "framework/presets/PresetsConfig.h"

#include <juce_core/juce_core.h>

namespace ov::kelo
{

/** The per-user and all-users data folders; the empty file when the system has none to give. */
juce::File getUserApplicationDataPath();
juce::File getCommonApplicationDataPath();

/** Children of those folders, created when missing. Below an empty base they are empty too: nothing is
    ever made at the filesystem root. */
juce::File getUserAppDataSubFolder(const juce::String& folderName);
juce::File getCommonAppDataSubFolder(const juce::String& folderName);
juce::File getUserDataFolder(const juce::String& makerName, const juce::String& productName);
juce::File getCommonDataFolder(const juce::String& makerName, const juce::String& productName);
juce::File getUserPresetsFolder(const juce::String& makerName, const juce::String& productName);
juce::File getFactoryPresetsFolder(const juce::String& makerName, const juce::String& productName);
juce::File getDesignerPresetsFolder(const juce::String& makerName, const juce::String& productName);

/** Folders, initial preset and extension of Kelo's presets. */
pluginCore::PresetsConfig createPresetsConfig();

} // namespace ov::kelo
