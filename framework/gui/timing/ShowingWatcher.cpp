/*
 * Listens to the component and each of its ancestors, since hiding one of them changes the answer
 * without any event on the component itself. Changes to the hierarchy rebuild that chain, and
 * every event passed on runs onChange, which is expected to ask mayBeSeen() again.
 */
#include "framework/gui/timing/ShowingWatcher.h"

namespace ov::pluginCore
{

ShowingWatcher::ShowingWatcher(juce::Component& componentToWatch, Watch whatToWatch)
    : component(&componentToWatch), watch(whatToWatch)
{
    listenToParents();
}

ShowingWatcher::~ShowingWatcher()
{
    stopListening();
}

bool ShowingWatcher::mayBeSeen() const
{
    if (component == nullptr)
        return false;
    // Tested before isShowing(), which is false for a component without a window.
    if (component->getPeer() == nullptr)
        return true;

    if (watch == Watch::component)
        return component->isShowing();

    auto* parent = component->getParentComponent();
    return parent == nullptr || parent->isShowing();
}

void ShowingWatcher::componentParentHierarchyChanged(juce::Component&)
{
    // Added to or taken out of a parent, or a window made or gone: the chain to watch is another.
    listenToParents();
    changed();
}

void ShowingWatcher::componentBeingDeleted(juce::Component& deleted)
{
    if (&deleted == component)
    {
        stopListening();
        // Cleared before changed(), so that onChange already gets false from mayBeSeen().
        component = nullptr;
        changed();
        return;
    }
    deleted.removeComponentListener(this);
    // A deleted parent must leave the list, or stopListening() would later call into a dangling
    // pointer.
    watched.removeFirstMatchingValue(&deleted);
}

void ShowingWatcher::listenToParents()
{
    stopListening();
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener(this);
        watched.add(c);
    }
}

void ShowingWatcher::stopListening()
{
    for (auto* c : watched)
        c->removeComponentListener(this);
    watched.clear();
}

void ShowingWatcher::changed()
{
    if (onChange)
        onChange();
}

} // namespace ov::pluginCore
