#pragma once

#include "framework/ProductIdentity.h"

namespace ov::kelo
{

/** Kelo's maker, name, version and build date as the build gives them, and its translation tables. */
pluginCore::ProductIdentity createKeloIdentity();

} // namespace ov::kelo
