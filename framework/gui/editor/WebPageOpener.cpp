/*
 * Passes http and https addresses that have a host to the default browser, or to one shared opener
 * while a ScopedOverride has put it in place.
 */
#include "framework/gui/editor/WebPageOpener.h"

namespace ov::pluginCore
{
namespace
{
WebPageOpener::Opener& currentOpener()
{
    static WebPageOpener::Opener opener;
    return opener;
}
} // namespace

bool WebPageOpener::isWebAddress(const juce::URL& url)
{
    // Lower case first, so that "HTTPS" is accepted too.
    const auto scheme = url.getScheme().toLowerCase();
    return (scheme == "http" || scheme == "https") && url.getDomain().isNotEmpty();
}

bool WebPageOpener::open(const juce::URL& url)
{
    if (!isWebAddress(url))
        return false;

    if (const auto& opener = currentOpener())
        return opener(url);

    return url.launchInDefaultBrowser();
}

WebPageOpener::ScopedOverride::ScopedOverride(Opener opener) : previous(std::move(currentOpener()))
{
    currentOpener() = std::move(opener);
}

WebPageOpener::ScopedOverride::~ScopedOverride()
{
    // Overrides may nest, but must end in the reverse order of their creation to restore the right
    // opener.
    currentOpener() = std::move(previous);
}

} // namespace ov::pluginCore
