/*
 * Parses the embedded bytes of an icon into a path that belongs to the caller, who can scale or
 * rotate it without changing what the next call returns.
 */
#include "framework/gui/look/FrameworkIcons.h"

#include "resources/framework/icons/FrameworkIconData.h"

namespace ov::pluginCore
{

juce::Path loadIconPath(const unsigned char* data, std::size_t size)
{
    juce::Path path;
    path.loadPathFromData(data, size);
    return path;
}

juce::Path createChevronPath()
{
    return loadIconPath(iconData::chevron, iconData::chevronSize);
}

juce::Path createGearPath()
{
    return loadIconPath(iconData::gear, iconData::gearSize);
}

juce::Path createCrossPath()
{
    return loadIconPath(iconData::cross, iconData::crossSize);
}

} // namespace ov::pluginCore
