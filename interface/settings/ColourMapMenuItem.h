#pragma once

#include "interface/settings/ColourMapPreviewComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::kelo
{

/** One entry of the colour-map list: the map's gradient strip with its name. */
class ColourMapMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    explicit ColourMapMenuItem(int colourMapIndex);
    ~ColourMapMenuItem() override;

    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    /** 50 design units high (scaled by the editor's width), seven times as wide. */
    void getIdealSize(int& idealWidth, int& idealHeight) override;

    ColourMapPreviewComponent preview;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourMapMenuItem)
};

} // namespace ov::kelo
