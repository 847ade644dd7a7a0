#pragma once

#include "HostWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelohostbench
{

/** A hosted instance's editor in a host window, opened and closed as a host does: the host asks the
    instance for its editor, sizes it through the hosted editor's setSize, and deletes it on close. */
class HostedEditor
{
public:
    explicit HostedEditor(juce::AudioPluginInstance& instanceToShow);
    ~HostedEditor();

    /** width 0: the size the editor asks for. False when there is no editor or it never shows. */
    bool open(int width, int height, double timeoutSeconds);
    void close();

    bool isOpen() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor; }
    juce::Rectangle<int> getScreenBounds() const;

private:
    juce::AudioPluginInstance& instance;
    juce::AudioProcessorEditor* editor = nullptr;
    std::unique_ptr<HostWindow> window;
};

} // namespace kelohostbench
