/*
 * Merges one tree into another by pairing children of the same type by position. Each level copies
 * properties, groups both child lists, drops surplus destination children, then recurses into
 * pairs and appends copies of the rest. The undo manager is passed to each change.
 */
#include "framework/ValueTreeMerge.h"

#include <map>
#include <vector>

namespace ov::pluginCore
{
namespace
{
struct CodePointLess
{
    bool operator()(const juce::String& a, const juce::String& b) const
    {
        auto pa = a.getCharPointer();
        auto pb = b.getCharPointer();
        for (;;)
        {
            const auto ca = pa.getAndAdvance();
            const auto cb = pb.getAndAdvance();
            // The end of a string reads as 0, so a prefix sorts first: "Ab" before "Abc".
            if (ca != cb)
                return ca < cb;
            if (ca == 0)
                return false;
        }
    }
};

using ChildGroups = std::map<juce::String, std::vector<juce::ValueTree>, CodePointLess>;

ChildGroups groupChildrenByType(const juce::ValueTree& tree)
{
    ChildGroups groups;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild(i);
        // Stores a handle to the live node, not a copy, and keeps child order within the type.
        groups[child.getType().toString()].push_back(child);
    }
    return groups;
}
} // namespace

void mergeValueTree(const juce::ValueTree& source, juce::ValueTree& destination,
                    juce::UndoManager* undoManager)
{
    if (!destination.isValid() || source == destination)
        return;

    if (!source.isValid())
        destination.removeAllProperties(undoManager);
    else
        destination.copyPropertiesFrom(source, undoManager);

    // An invalid source has no children, so its groups are empty and the destination loses all of
    // its own.
    const auto sourceGroups = groupChildrenByType(source);
    const auto destinationGroups = groupChildrenByType(destination);

    for (const auto& [type, destinationChildren] : destinationGroups)
    {
        const auto found = sourceGroups.find(type);
        const size_t keep = found == sourceGroups.end() ? 0 : found->second.size();
        // With three destination children and one in the source, the third and then the second are
        // removed.
        for (size_t i = destinationChildren.size(); i > keep; --i)
            destination.removeChild(destinationChildren[i - 1], undoManager);
    }

    for (const auto& [type, sourceChildren] : sourceGroups)
    {
        const auto found = destinationGroups.find(type);
        const size_t paired =
            found == destinationGroups.end() ? 0 : std::min(found->second.size(), sourceChildren.size());

        for (size_t i = 0; i < paired; ++i)
        {
            auto partner = found->second[i];
            mergeValueTree(sourceChildren[i], partner, undoManager);
        }

        // Copied because a node can have only one parent and the source must keep its own.
        for (size_t i = paired; i < sourceChildren.size(); ++i)
            destination.appendChild(sourceChildren[i].createCopy(), undoManager);
    }
}

} // namespace ov::pluginCore
