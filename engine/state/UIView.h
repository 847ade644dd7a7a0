#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ov::kelo::data
{

/** The editor's view state: full or standard view and the window bounds of each. */
class UIView : public juce::ValueTree::Listener
{
public:
    UIView(juce::ValueTree uiViewTree, juce::UndoManager* undoManager);
    ~UIView() override;

    juce::CachedValue<bool> cleanViewMode;
    juce::CachedValue<juce::String> cleanBounds;
    juce::CachedValue<juce::String> normalBounds;

    juce::ValueTree& getTree() { return tree; }
    juce::UndoManager* getUndoManager() const { return undoManager; }

private:
    juce::ValueTree tree;
    juce::UndoManager* undoManager;

    JUCE_DECLARE_NON_COPYABLE(UIView)
};

} // namespace ov::kelo::data
