#include "framework/gui/files/TableLabel.h"

namespace ov::pluginCore
{

void TableLabel::resized()
{
    const auto height = static_cast<float>(getHeight()) * 0.7f;
    const auto current = getFont();
    if (current.getHeight() != height)
    {
        setFont(current.withHeight(height));
        repaint();
    }
}

} // namespace ov::pluginCore
