#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** A control T that ignores presses made with the right mouse button or with Ctrl and Alt held together,
    leaving them to the host or to a parent's context menu. The drags and the release of an ignored
    press are dropped too, so the control never half-presses. */
template <typename T> struct ComponentIgnoringRightButton : public T
{
    using T::T;

    static bool isIgnoredPress(const juce::MouseEvent& e) noexcept
    {
        return e.mods.isRightButtonDown() || (e.mods.isCtrlDown() && e.mods.isAltDown());
    }

    void mouseDown(const juce::MouseEvent& e) override
    {
        ignoringPress = isIgnoredPress(e);
        if (!ignoringPress)
            T::mouseDown(e);
    }

    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (!ignoringPress && !isIgnoredPress(e))
            T::mouseDrag(e);
    }

    void mouseUp(const juce::MouseEvent& e) override
    {
        const bool ignored = ignoringPress || isIgnoredPress(e);
        ignoringPress = false;
        if (!ignored)
            T::mouseUp(e);
    }

protected:
    bool ignoringPress = false;
};

} // namespace ov::pluginCore
