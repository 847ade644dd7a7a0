#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
class AudioProcessorEditor;
}

namespace ov::kelo
{

/** The interface is laid out in 1818 x 1000 design units that scale with the editor: horizontal
    measures by editor width / 1818, vertical ones by editor height / 1000. */
namespace DesignSpace
{
inline constexpr float width = 1818.0f;
inline constexpr float height = 1000.0f;
inline constexpr float inverseWidth = 0.000550055f;
inline constexpr float inverseHeight = 0.001f;
/** Reference height of list items, scaled with the editor's diagonal. */
inline constexpr float listItemHeight = 46.0f;
} // namespace DesignSpace

/** The nearest editor above the component (the component itself is not looked at), or nullptr. */
juce::AudioProcessorEditor* findParentEditor(const juce::Component& component);

/** A horizontal design measure in the pixels of the component's editor; unchanged without an editor. */
float scaleToEditorWidth(const juce::Component& component, float designValue);

/** A design measure scaled by the editor's width (horizontal) or height; unchanged without an editor. */
float scaleToEditor(const juce::Component& component, float designValue, bool horizontal);

/** The list-item height scaled with the editor's diagonal; the unscaled height without an editor. */
float getDiagonalScale(const juce::Component& component);

/** Places the child at a rectangle given in design units of the reference component. A child
    without a parent gets empty bounds: call again once it has been added. */
void setDesignBounds(juce::Component& child, const juce::Component& reference,
                     juce::Rectangle<int> designBounds);

} // namespace ov::kelo
