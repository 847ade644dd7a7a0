#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ov::pluginCore
{

/** Opens web pages in the user's browser: the one way the framework and the product leave the plug-in
    for a page. Only http and https addresses are opened. Message thread only.

    Tests put their own opener in place with a ScopedOverride, so no browser ever starts. */
class WebPageOpener
{
public:
    using Opener = std::function<bool(const juce::URL&)>;

    /** False when the address is refused or the browser could not be started. */
    static bool open(const juce::URL& url);

    /** Whether open() would hand the address on: http or https with a host. */
    static bool isWebAddress(const juce::URL& url);

    /** Replaces the browser while it lives; restores the previous opener afterwards. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride(Opener opener);
        ~ScopedOverride();

    private:
        Opener previous;
        JUCE_DECLARE_NON_COPYABLE(ScopedOverride)
    };

private:
    WebPageOpener() = delete;
};

} // namespace ov::pluginCore
