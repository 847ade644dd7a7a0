#pragma once

#include "framework/gui/look/ComponentMouseAnimator.h"

namespace ov::pluginCore
{

/** The animator an animated control carries; drawing code finds it with a dynamic_cast. */
struct GenericComponentAnimator
{
    ComponentMouseAnimator animator;
};

} // namespace ov::pluginCore
