#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelotest
{

/** The host's own top-level window, made on another X connection (the atom guard's) as a host in
    another toolkit makes it, mapped and the size of the component it will hold. JUCE is told nothing
    of what happens to it. Linux only. */
class ForeignHostWindow
{
public:
    explicit ForeignHostWindow(const juce::Component& sizedLike);
    ~ForeignHostWindow();

    /** Puts the component's own window inside this one, as a host does with an editor. */
    void embed(juce::Component& component);

    void* getDisplay() const { return display; }
    unsigned long getWindow() const { return window; }

    ForeignHostWindow(const ForeignHostWindow&) = delete;
    ForeignHostWindow& operator=(const ForeignHostWindow&) = delete;

private:
    void* display = nullptr;
    unsigned long window = 0;
    juce::Component::SafePointer<juce::Component> embedded;
};

} // namespace kelotest
