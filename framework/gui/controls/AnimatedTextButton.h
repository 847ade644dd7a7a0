#pragma once

#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/gui/look/AnimatedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** A text button that ignores right-button and Ctrl+Alt presses and animates its hover and press; the
    tabs of a TabAttachment row. */
struct AnimatedTextButton : public AnimatedComponent<ComponentIgnoringRightButton<juce::TextButton>>
{
    static constexpr int defaultAnimationMs = 120;

    explicit AnimatedTextButton(const juce::String& buttonText = {});

    /** Sets the length of every transition. */
    void initialiseAnimation(int milliseconds);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnimatedTextButton)
};

} // namespace ov::pluginCore
