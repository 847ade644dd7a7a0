#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelohostbench
{

/** The host's window around a hosted editor: on the desktop at a fixed place, always the editor's
    size, as a host's plug-in window follows its plug-in. */
class HostWindow : public juce::Component, private juce::ComponentListener
{
public:
    explicit HostWindow(juce::AudioProcessorEditor& editorToShow);
    ~HostWindow() override;

private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    juce::AudioProcessorEditor& editor;
};

} // namespace kelohostbench
