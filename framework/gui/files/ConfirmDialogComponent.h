/*
 * Declares a yes-or-no dialog that reports through a callback and leaves its layout to an
 * interface the look-and-feel implements.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** A message with two buttons. The first button answers true, the second false. The look-and-feel
    places the three children. */
class ConfirmDialogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        // Colour ids share one number space within a look-and-feel, so they must differ from those
        // of other components.
        backgroundColourId = 0xcef0210,
        textColourId = 0xcef14a0
    };

    // To be inherited by the look-and-feel class itself, where the dialog finds it by
    // dynamic_cast.
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void layoutConfirmDialog(ConfirmDialogComponent&, juce::Label& message, juce::Button& first,
                                         juce::Button& second) = 0;
    };

    ConfirmDialogComponent(const juce::String& message, const juce::String& firstButtonText,
                           const juce::String& secondButtonText);

    // May stay empty, and a click then has no effect. The dialog does not hide or delete itself
    // after an answer.
    std::function<void(bool)> onResult;

    void paint(juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

    juce::Label messageLabel;
    juce::TextButton firstButton;
    juce::TextButton secondButton;

private:
    void updateColours();
    void report(bool result);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConfirmDialogComponent)
};

} // namespace ov::pluginCore
