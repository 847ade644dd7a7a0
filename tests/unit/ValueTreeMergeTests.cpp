/*
 * Exercises mergeValueTree, which makes a destination tree match a source tree while reusing the
 * destination nodes that are already there. The tests build small trees with node(), merge them
 * without an undo manager, then look at properties, child order and node identity. A
 * juce::ValueTree is a handle to a shared node, so a handle taken before the merge still shows
 * what happened to that node, and == between handles asks for the same node, not for equal
 * content.
 */
#include "framework/ValueTreeMerge.h"

#include <gtest/gtest.h>

using ov::pluginCore::mergeValueTree;

namespace
{
juce::ValueTree node(const char* type,
                     std::initializer_list<std::pair<const char*, juce::var>> properties = {})
{
    juce::ValueTree tree(type);
    for (const auto& [name, value] : properties)
        tree.setProperty(name, value, nullptr);
    return tree;
}

juce::StringArray childTypes(const juce::ValueTree& tree)
{
    // Lists direct children only, so one comparison checks their order, their number and their
    // types together.
    juce::StringArray types;
    for (const auto& child : tree)
        types.add(child.getType().toString());
    return types;
}
} // namespace

TEST(ValueTreeMerge, PropertiesBecomeTheSourceProperties)
{
    auto destination = node("Settings", {{"a", 1}, {"gone", 2}});
    const auto source = node("Settings", {{"a", 5}, {"new", "x"}});
    mergeValueTree(source, destination, nullptr);
    // Equivalence compares content: "a" went from 1 to 5, "gone" was removed and "new" was added.
    EXPECT_TRUE(destination.isEquivalentTo(source));

    // An invalid source counts as one with no properties, so both "a" and "new" have to go.
    mergeValueTree(juce::ValueTree(), destination, nullptr);
    EXPECT_EQ(destination.getNumProperties(), 0);
}

TEST(ValueTreeMerge, TwoChildrenIntoOneKeepsTheExistingNodeAndAppendsACopy)
{
    auto destination = node("Settings");
    auto existing = node("UIVIEW", {{"CLEAN_BOUNDS", "old"}});
    destination.appendChild(existing, nullptr);

    auto source = node("Settings");
    source.appendChild(node("UIVIEW", {{"CLEAN_BOUNDS", "first"}}), nullptr);
    auto second = node("UIVIEW", {{"CLEAN_BOUNDS", "second"}});
    source.appendChild(second, nullptr);

    mergeValueTree(source, destination, nullptr);

    ASSERT_EQ(destination.getNumChildren(), 2);
    EXPECT_EQ(destination.getChild(0), existing) << "the bound node keeps its identity";
    EXPECT_EQ(existing.getProperty("CLEAN_BOUNDS").toString(), "first");
    EXPECT_EQ(destination.getChild(1).getProperty("CLEAN_BOUNDS").toString(), "second");
    EXPECT_NE(destination.getChild(1), second) << "appended children are copies";

    // And back: one into two removes the second.
    auto single = node("Settings");
    single.appendChild(node("UIVIEW", {{"CLEAN_BOUNDS", "only"}}), nullptr);
    mergeValueTree(single, destination, nullptr);
    ASSERT_EQ(destination.getNumChildren(), 1);
    // The single source child is paired with the first UIVIEW, so the appended copy is the one
    // removed and "only" lands in the original node.
    EXPECT_EQ(destination.getChild(0), existing);
    EXPECT_EQ(existing.getProperty("CLEAN_BOUNDS").toString(), "only");
}

TEST(ValueTreeMerge, NewChildrenArriveGroupedByTypeInCodePointOrder)
{
    auto source = node("root");
    source.appendChild(node("B", {{"i", 1}}), nullptr);
    source.appendChild(node("a", {{"i", 2}}), nullptr);
    source.appendChild(node("A", {{"i", 3}}), nullptr);
    source.appendChild(node("B", {{"i", 4}}), nullptr);

    auto destination = node("root");
    mergeValueTree(source, destination, nullptr);

    // 'A' (65) < 'B' (66) < 'a' (97); within a type the source order stays.
    EXPECT_EQ(childTypes(destination), (juce::StringArray{"A", "B", "B", "a"}));
    // Index 0 holds the "A" node, so the two "B" nodes sit at 1 and 2, with the values 1 and 4 in
    // source order.
    EXPECT_EQ((int)destination.getChild(1).getProperty("i"), 1);
    EXPECT_EQ((int)destination.getChild(2).getProperty("i"), 4);
}

TEST(ValueTreeMerge, ExistingOrderStaysAndMergingRecurses)
{
    auto destination = node("root");
    auto keptB = node("B");
    auto keptA = node("A");
    auto grandChild = node("leaf", {{"v", 1}});
    keptA.appendChild(grandChild, nullptr);
    destination.appendChild(keptB, nullptr);
    destination.appendChild(keptA, nullptr);
    destination.appendChild(node("Z"), nullptr);

    auto source = node("root");
    auto sourceA = node("A");
    sourceA.appendChild(node("leaf", {{"v", 9}}), nullptr);
    source.appendChild(sourceA, nullptr);
    source.appendChild(node("B", {{"x", true}}), nullptr);

    mergeValueTree(source, destination, nullptr);

    // The source lists A before B, yet the destination keeps B first; Z has no counterpart in the
    // source and is dropped.
    EXPECT_EQ(childTypes(destination), (juce::StringArray{"B", "A"}));
    EXPECT_EQ(destination.getChild(0), keptB);
    // The leaf below A is updated in place from 1 to 9, so the reuse of nodes holds below the
    // first level too.
    EXPECT_EQ(keptA.getChild(0), grandChild);
    EXPECT_EQ((int)grandChild.getProperty("v"), 9);
}

TEST(ValueTreeMerge, MergingATreeIntoItselfOrAnInvalidDestinationDoesNothing)
{
    auto tree = node("root", {{"a", 1}});
    tree.appendChild(node("c"), nullptr);
    // Both arguments refer to one node, so removing or adding children while reading them would
    // show in the count.
    mergeValueTree(tree, tree, nullptr);
    EXPECT_EQ(tree.getNumChildren(), 1);
    EXPECT_EQ((int)tree.getProperty("a"), 1);

    juce::ValueTree invalid;
    mergeValueTree(tree, invalid, nullptr);
    EXPECT_FALSE(invalid.isValid());
}
