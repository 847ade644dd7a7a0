/*
 * Checks the helpers that map measures from an 1818 x 1000 design onto the real editor size. Each
 * test builds a small component tree, usually under a TestEditor, and compares the helper's result
 * with the formula written out in the test. The scaling helpers take their size from the editor
 * found above a component, whereas setDesignBounds is handed its reference component and converts
 * the result into the coordinates of the child's parent.
 */
#include "EditorTestSupport.h"
#include "interface/look/DesignSpace.h"
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ov::kelo;

namespace
{
struct DesignSpace : ::testing::Test
{
    // Members are constructed in this order and destroyed in reverse, so the data root exists
    // before the processor and outlives it.
    kelotest::ScopedDataRoot root;
    kelotest::FrameworkTestProcessor processor;
};

struct EditorSize
{
    int width;
    int height;
};
} // namespace

TEST_F(DesignSpace, ScalesByTheEditorsWidthHeightAndDiagonal)
{
    // 1200 x 900 breaks the design's aspect ratio, so width and height scale differently: 100
    // becomes about 66.0 by width but 90 by height. The 0 x 0 editor must give zero for every
    // measure.
    for (const auto size :
         {EditorSize{1818, 1000}, EditorSize{909, 500}, EditorSize{1200, 900}, EditorSize{0, 0}})
    {
        SCOPED_TRACE(juce::String(size.width) + " x " + juce::String(size.height));
        kelotest::TestEditor editor(processor, size.width, size.height);
        juce::Component panel, child;
        editor.addAndMakeVisible(panel);
        panel.addAndMakeVisible(child);

        const auto w = (double)size.width, h = (double)size.height;
        // The panel is never given a size and the child sits two levels down, so correct values
        // can only come from the editor, not from the immediate parent.
        for (auto* component : {&panel, &child})
        {
            EXPECT_NEAR(scaleToEditorWidth(*component, 100.0f), 100.0 * w / 1818.0, 1e-3);
            EXPECT_NEAR(scaleToEditor(*component, 100.0f, true), 100.0 * w / 1818.0, 1e-3);
            EXPECT_NEAR(scaleToEditor(*component, 100.0f, false), 100.0 * h / 1000.0, 1e-3);
            // For 1200 x 900 the diagonal is 1500 against a design diagonal of about 2074.9, so 46
            // becomes about 33.3.
            EXPECT_NEAR(getDiagonalScale(*component),
                        46.0 * std::sqrt(w * w + h * h) / std::sqrt(1818.0 * 1818.0 + 1000.0 * 1000.0), 1e-3);
        }
    }
}

TEST_F(DesignSpace, HalfTheDesignSizeHalvesEveryMeasure)
{
    kelotest::TestEditor editor(processor, 909, 500);
    juce::Component child;
    editor.addAndMakeVisible(child);

    EXPECT_NEAR(scaleToEditorWidth(child, 100.0f), 50.0f, 1e-3f);
    EXPECT_NEAR(getDiagonalScale(child), 23.0f, 1e-3f);
}

TEST_F(DesignSpace, WithoutAnEditorEveryValueStaysUnscaled)
{
    juce::Component parent, child;
    // A sized parent that is no editor must not be taken as a scaling reference.
    parent.setSize(400, 300);
    parent.addAndMakeVisible(child);

    // The editor itself is not its own editor either: only parents count.
    kelotest::TestEditor editor(processor, 909, 500);

    for (auto* component : {static_cast<juce::Component*>(&child), static_cast<juce::Component*>(&parent),
                            static_cast<juce::Component*>(&editor)})
    {
        EXPECT_EQ(scaleToEditorWidth(*component, 37.5f), 37.5f);
        EXPECT_EQ(scaleToEditor(*component, 37.5f, true), 37.5f);
        EXPECT_EQ(scaleToEditor(*component, 37.5f, false), 37.5f);
        EXPECT_EQ(getDiagonalScale(*component), 46.0f);
        EXPECT_EQ(findParentEditor(*component), nullptr);
    }
}

TEST_F(DesignSpace, DesignBoundsFollowTheReferenceIntoTheParentsCoordinates)
{
    kelotest::TestEditor editor(processor, 909, 500);
    juce::Component panel, child;
    editor.addAndMakeVisible(panel);
    panel.setBounds(100, 50, 600, 400);
    panel.addAndMakeVisible(child);

    // 101 x 909 / 1818 = 50.5 and 201 x 500 / 1000 = 100.5 round down; sizes round to the nearest.
    setDesignBounds(child, editor, {101, 201, 300, 400});
    // The editor-relative position (50, 100) loses the panel's offset (100, 50), giving (-50, 50);
    // a negative coordinate is kept, not clamped.
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(50 - 100, 100 - 50, 150, 200));

    // Against the panel itself (600 x 400): 909 x 600 / 1818 = 300, 250 x 400 / 1000 = 100.
    setDesignBounds(child, panel, {909, 250, 1818, 1000});
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(300, 100, 600, 400));
}

TEST_F(DesignSpace, DesignBoundsOfAChildWithoutParentAreEmpty)
{
    kelotest::TestEditor editor(processor, 909, 500);
    juce::Component child;
    // Starting from non-empty bounds shows that the call itself clears them.
    child.setBounds(5, 6, 70, 80);

    setDesignBounds(child, editor, {101, 201, 300, 400});
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>());

    editor.addAndMakeVisible(child);
    setDesignBounds(child, editor, {101, 201, 300, 400});
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(50, 100, 150, 200));
}
