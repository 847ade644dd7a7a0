#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kelotest
{

/** Reads the #include lines of every source below a tree's layer folders and reports each one that
    reaches a layer the including layer must not depend on:
    - platform/ includes nothing of ours;
    - framework/ includes only framework/, platform/ and its own compiled-in data (OvCoreBinaryData.h);
    - engine/ never includes interface/ or plugin/ code;
    - interface/ never includes plugin/ code;
    - resources/ includes only resources/;
    - plugin/ may include anything.
    The product's compiled-in data (KeloBinaryData.h) counts as product code. */
class IncludeLayerChecker
{
public:
    struct Violation
    {
        juce::String file; // relative to the root
        int line = 0;
        juce::String include;
        juce::String reason;

        juce::String describe() const;
    };

    struct Report
    {
        int filesRead = 0;
        int includesRead = 0;
        std::vector<Violation> violations;
    };

    explicit IncludeLayerChecker(juce::File sourceRoot);

    Report check() const;

    /** The folders whose sources are checked, also the layers an include can land in. */
    static const juce::StringArray& getLayerFolders();

private:
    juce::String layerOfInclude(const juce::File& includingFile, const juce::String& target,
                                bool quoted) const;
    void checkFile(const juce::File& file, const juce::String& layer, Report& report) const;

    juce::File root;
};

} // namespace kelotest
