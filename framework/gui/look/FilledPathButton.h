#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** A button drawn as one of three filled paths (normal, highlighted, on) over a plain background.
    A button that toggles on click (setClickingTogglesState) shows its on path while toggled;
    any other button shows it while held down. */
class FilledPathButton : public juce::Button
{
public:
    enum ColourIds
    {
        backgroundDownColourId = 0x1320100,
        backgroundColourId = 0x1320101,
        backgroundOverColourId = 0x1320102,
        pathOnColourId = 0x1320103,
        pathColourId = 0x1320104,
        pathOverColourId = 0x1320105
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawFilledPathButton(juce::Graphics&, juce::Button&, bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown,
                                          const juce::BorderSize<int>& border) = 0;
    };

    explicit FilledPathButton(const juce::String& name = {});

    /** The over and on paths default to the normal one when empty. */
    void setPaths(const juce::Path& normal, const juce::Path& over = {}, const juce::Path& on = {});
    const juce::Path& getPath(bool on, bool highlighted) const;

    void setBorder(const juce::BorderSize<int>& newBorder);
    const juce::BorderSize<int>& getBorder() const { return border; }

    /** Whether the on path and colour apply in the given drawing state. */
    bool isOn(bool shouldDrawButtonAsDown) const;

protected:
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    juce::Path normalPath, overPath, onPath;
    juce::BorderSize<int> border;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilledPathButton)
};

} // namespace ov::pluginCore
