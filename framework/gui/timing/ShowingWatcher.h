#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** Tells, from JUCE's component events alone, whether a component may be seen: it sits in no window
    (off screen, where nothing is hidden), or it and every parent are showing, as they are not while
    the editor's content is hidden. Calls onChange whenever that answer may have changed. Costs no
    wake-ups. Message thread only. */
class ShowingWatcher : private juce::ComponentListener
{
public:
    /** What must be showing. The component itself, or only its parents: for a component that hides
        itself and must go on working to show itself again. */
    enum class Watch
    {
        component,
        parents
    };

    explicit ShowingWatcher(juce::Component& component, Watch watch = Watch::component);
    ~ShowingWatcher() override;

    bool mayBeSeen() const;

    std::function<void()> onChange;

private:
    void componentVisibilityChanged(juce::Component&) override { changed(); }
    void componentParentHierarchyChanged(juce::Component&) override;
    void componentBeingDeleted(juce::Component&) override;

    void listenToParents();
    void stopListening();
    void changed();

    juce::Component* component;
    juce::Array<juce::Component*> watched;
    const Watch watch;

    JUCE_DECLARE_NON_COPYABLE(ShowingWatcher)
};

} // namespace ov::pluginCore
