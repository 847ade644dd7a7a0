#pragma once

#include "framework/gui/look/GenericComponentAnimator.h"

#include <utility>

namespace ov::pluginCore
{

/** A control T carrying a mouse animator. The animator stays inert until initialiseAnimation. */
template <typename T> struct AnimatedComponent : public T, public GenericComponentAnimator
{
    template <typename... Args> explicit AnimatedComponent(Args&&... args) : T(std::forward<Args>(args)...) {}

    /** Animates this control's hover, press and appearance with transitions of the given length. */
    void initialiseAnimation(int milliseconds) { animator.attachTo(*this, milliseconds); }
};

} // namespace ov::pluginCore
