/*
 * Builds the icons on request from two sources: most functions hand an embedded byte array to
 * loadIconPath, while the gear and the chevron come from the framework's own path functions. An
 * array and its size constant belong together, so a new icon must take both names from the same
 * pair.
 */
#include "interface/look/IconPaths.h"

#include "framework/gui/look/FrameworkIcons.h"
#include "resources/icons/KeloIconData.h"

namespace ov::kelo::IconPaths
{

using pluginCore::loadIconPath;

juce::Path getPresetsMenuIcon()
{
    return loadIconPath(iconData::presetsMenu, iconData::presetsMenuSize);
}

juce::Path getAutoFreezeIcon()
{
    return loadIconPath(iconData::autoFreeze, iconData::autoFreezeSize);
}

juce::Path getRulerIcon()
{
    return loadIconPath(iconData::ruler, iconData::rulerSize);
}

juce::Path getKeyboardIcon()
{
    return loadIconPath(iconData::keyboard, iconData::keyboardSize);
}

juce::Path getSettingsPanelIcon()
{
    return loadIconPath(iconData::settingsPanel, iconData::settingsPanelSize);
}

juce::Path getFreezeIcon()
{
    return loadIconPath(iconData::freeze, iconData::freezeSize);
}

juce::Path getExportIcon()
{
    // The data cannot be called plain export, which is a reserved word in C++.
    return loadIconPath(iconData::exportPicture, iconData::exportPictureSize);
}

juce::Path getWordmarkIcon()
{
    return loadIconPath(iconData::wordmark, iconData::wordmarkSize);
}

juce::Path getFullViewIcon()
{
    return loadIconPath(iconData::fullView, iconData::fullViewSize);
}

juce::Path getStandardViewIcon()
{
    return loadIconPath(iconData::standardView, iconData::standardViewSize);
}

juce::Path getSettingsIcon()
{
    return pluginCore::createGearPath();
}

juce::Path getArrowIcon()
{
    return pluginCore::createChevronPath();
}

} // namespace ov::kelo::IconPaths
