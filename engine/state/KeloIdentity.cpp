#include "engine/state/KeloIdentity.h"

#include "engine/localisation/ProductTranslations.h"

// Written by CMake when it configures the build; only this file depends on it.
#include "KeloBuildDate.h"

namespace ov::kelo
{

pluginCore::ProductIdentity createKeloIdentity()
{
    pluginCore::ProductIdentity identity;
    identity.makerName = JucePlugin_Manufacturer;
    identity.productName = JucePlugin_Name;
    identity.versionText = JucePlugin_VersionString;
    identity.buildDate = KELO_BUILD_DATE;
    identity.translationTable = &ProductTranslations::tableFor;
    return identity;
}

} // namespace ov::kelo
