#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** Splits a version text such as "1.2.1" or "1.2.1 beta 3" into its parts. A text without "beta"
    is a release, whose beta number counts as 99. Missing or non-numeric parts read as 0. */
void parseVersionString(const juce::String& text, int& major, int& minor, int& patch, bool& isBeta,
                        int& betaNumber);

/** A plug-in version, ordered part by part: major, minor, patch, then a release above any beta of
    the same numbers, then betas by their number. */
struct VersionNumber
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    bool isBeta = false;
    int betaNumber = 99;

    static VersionNumber fromString(const juce::String& text);

    /** Negative, zero or positive as this version is older than, equal to or newer than the other. */
    int compare(const VersionNumber& other) const noexcept;

    bool operator<(const VersionNumber& other) const noexcept { return compare(other) < 0; }
    bool operator==(const VersionNumber& other) const noexcept { return compare(other) == 0; }
    bool operator!=(const VersionNumber& other) const noexcept { return compare(other) != 0; }
};

} // namespace ov::pluginCore
