/*
 * Turns version text into numbers and orders versions. Parsing cuts the text at "beta", reads the
 * number after it and splits what comes before at the dots; comparing stops at the first part that
 * differs.
 */
#include "framework/VersionNumber.h"

namespace ov::pluginCore
{

void parseVersionString(const juce::String& text, int& major, int& minor, int& patch, bool& isBeta,
                        int& betaNumber)
{
    auto numbers = text;

    if (const auto betaPos = text.indexOfIgnoreCase("beta"); betaPos < 0)
    {
        numbers = text.trim();
        isBeta = false;
        betaNumber = 99;
    }
    else
    {
        isBeta = true;
        // In "1.2.1 beta 3" the word starts at 6, so the text from 10 on gives 3. A bare "beta"
        // gives 0.
        betaNumber = text.substring(betaPos + 4).trim().getIntValue();
        numbers = text.substring(0, betaPos).trim();
    }

    juce::StringArray parts;
    parts.addTokens(numbers, ".", "\"");

    // Indexing past the end yields an empty string, so "1.2" has patch 0.
    major = parts[0].getIntValue();
    minor = parts[1].getIntValue();
    patch = parts[2].getIntValue();
}

VersionNumber VersionNumber::fromString(const juce::String& text)
{
    VersionNumber version;
    parseVersionString(text, version.major, version.minor, version.patch, version.isBeta, version.betaNumber);
    return version;
}

int VersionNumber::compare(const VersionNumber& other) const noexcept
{
    const auto order = [](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); };

    if (const auto c = order(major, other.major); c != 0)
        return c;
    if (const auto c = order(minor, other.minor); c != 0)
        return c;
    if (const auto c = order(patch, other.patch); c != 0)
        return c;
    // Whatever its number, a beta comes before the release it leads to.
    if (isBeta != other.isBeta)
        return isBeta ? -1 : 1;
    // Between releases the beta number is ignored.
    return isBeta ? order(betaNumber, other.betaNumber) : 0;
}

} // namespace ov::pluginCore
