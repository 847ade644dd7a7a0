#include "HostWindow.h"

namespace kelohostbench
{

HostWindow::HostWindow(juce::AudioProcessorEditor& editorToShow) : editor(editorToShow)
{
    addAndMakeVisible(editor);
    editor.setTopLeftPosition(0, 0);
    setBounds(20, 20, editor.getWidth(), editor.getHeight());
    editor.addComponentListener(this);
    // A temporary window needs no window manager, which the bare X server lacks.
    addToDesktop(juce::ComponentPeer::windowIsTemporary);
    setVisible(true);
}

HostWindow::~HostWindow()
{
    editor.removeComponentListener(this);
    removeChildComponent(&editor);
}

void HostWindow::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        setSize(editor.getWidth(), editor.getHeight());
}

} // namespace kelohostbench
