/*
 * Ties three cached values to properties of one ValueTree node and listens to that node for as
 * long as the object lives.
 */
#include "engine/state/UIView.h"

#include "engine/state/ParameterIds.h"

namespace ov::kelo::data
{

UIView::UIView(juce::ValueTree uiViewTree, juce::UndoManager* um)
    : tree(std::move(uiViewTree)), undoManager(um)
{
    tree.addListener(this);
    // The null undo manager keeps these view changes out of the undo history, even though the
    // object holds one.
    cleanViewMode.referTo(tree, ViewIds::CLEAN_VIEW_MODE, nullptr, false);
    cleanBounds.referTo(tree, ViewIds::CLEAN_BOUNDS, nullptr, juce::String());
    normalBounds.referTo(tree, ViewIds::NORMAL_BOUNDS, nullptr, juce::String());
}

UIView::~UIView()
{
    tree.removeListener(this);
}

} // namespace ov::kelo::data
