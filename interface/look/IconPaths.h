#pragma once

#include <juce_graphics/juce_graphics.h>

/** The interface's icons as vector paths; each call returns a new path, which buttons scale to fit. */
namespace ov::kelo::IconPaths
{

/** Three bars: the settings panel's presets menu. */
juce::Path getPresetsMenuIcon();
/** A play triangle and two pause bars: freeze while the host is stopped. */
juce::Path getAutoFreezeIcon();
/** A frame with ticks: the frequency ruler. */
juce::Path getRulerIcon();
/** A frame with a piano keyboard on its side. */
juce::Path getKeyboardIcon();
/** A window with a panel along its left side: the settings panel is open. */
juce::Path getSettingsPanelIcon();
/** A snowflake: freeze the picture. */
juce::Path getFreezeIcon();
/** A framed picture: export the spectrogram as an image. */
juce::Path getExportIcon();
/** The product name. */
juce::Path getWordmarkIcon();
/** Corner marks pointing outwards: switch to the full view. */
juce::Path getFullViewIcon();
/** Corner marks pointing inwards: back to the standard view. */
juce::Path getStandardViewIcon();
/** The settings gear, the framework's own. */
juce::Path getSettingsIcon();
/** A chevron pointing right: the colour-map arrows (the framework's chevron). */
juce::Path getArrowIcon();

} // namespace ov::kelo::IconPaths
