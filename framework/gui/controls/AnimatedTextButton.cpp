/*
 * Gives a text button transitions of 120 ms from the start and hands any other length to the
 * animation base.
 */
#include "framework/gui/controls/AnimatedTextButton.h"

namespace ov::pluginCore
{

AnimatedTextButton::AnimatedTextButton(const juce::String& buttonText)
    : AnimatedComponent<ComponentIgnoringRightButton<juce::TextButton>>(buttonText)
{
    initialiseAnimation(defaultAnimationMs);
}

void AnimatedTextButton::initialiseAnimation(int milliseconds)
{
    AnimatedComponent<ComponentIgnoringRightButton<juce::TextButton>>::initialiseAnimation(milliseconds);
}

} // namespace ov::pluginCore
