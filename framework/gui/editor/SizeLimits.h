#pragma once

namespace ov::pluginCore
{

/** The smallest and largest editor size a product allows, in pixels. */
struct SizeLimits
{
    int minimumWidth = 0;
    int minimumHeight = 0;
    int maximumWidth = 0;
    int maximumHeight = 0;
};

} // namespace ov::pluginCore
