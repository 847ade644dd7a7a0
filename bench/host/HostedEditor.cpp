/*
 * Drives one editor at a time: open() gets it from the instance and puts it in a HostWindow, and
 * close() undoes both in reverse order. The editor is owned through a raw pointer.
 */
#include "HostedEditor.h"

#include "EventLoop.h"

namespace kelohostbench
{

HostedEditor::HostedEditor(juce::AudioPluginInstance& instanceToShow) : instance(instanceToShow) {}

HostedEditor::~HostedEditor()
{
    close();
}

bool HostedEditor::open(int width, int height, double timeoutSeconds)
{
    close();
    editor = instance.createEditorIfNeeded();
    if (editor == nullptr)
        return false;
    window = std::make_unique<HostWindow>(*editor);
    if (!EventLoop::runUntil([this] { return window->isShowing(); }, timeoutSeconds))
        return false;
    if (width > 0 && height > 0)
    {
        editor->setSize(width, height);
        // Running out of time here does not fail open(): the editor stays shown at whatever size
        // it has.
        EventLoop::runUntil([this, width, height]
                            { return editor->getWidth() == width && editor->getHeight() == height; },
                            timeoutSeconds);
    }
    return true;
}

void HostedEditor::close()
{
    // The window goes first, as its destructor still removes its listener and child from the
    // editor.
    window.reset();
    if (editor != nullptr)
    {
        // JUCE's editor destructor asserts that the processor has already let go of it.
        instance.editorBeingDeleted(editor);
        delete editor;
        editor = nullptr;
    }
}

juce::Rectangle<int> HostedEditor::getScreenBounds() const
{
    return editor != nullptr ? editor->getScreenBounds() : juce::Rectangle<int>();
}

} // namespace kelohostbench
