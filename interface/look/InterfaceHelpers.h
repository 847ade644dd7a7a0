#pragma once

#include "framework/gui/look/ButtonIcons.h"

namespace ov::pluginCore
{
class PluginProcessor;
}

namespace ov::kelo
{

using pluginCore::setButtonIcons;

/** Moves the hidden "internal" parameter on by 0.01 (back to 0 at 1) as one host gesture, so that the
    host marks the project as changed when only the plug-in's own state (such as the view) changed. */
void nudgeInternalParameter(pluginCore::PluginProcessor& processor);

} // namespace ov::kelo
