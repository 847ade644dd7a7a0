#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** The component of one table cell: a label that remembers its row and column and sizes its font to
    seven tenths of its height. */
class TableLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void resized() override;

    int row = 0;
    int columnId = 0;
};

} // namespace ov::pluginCore
