/*
 * Reads a window's pixels back from the X server and compares such pictures. grab takes one,
 * firstDifference compares two, and grabSettled uses both to wait until the window stops changing.
 * A failed grab is a null image, which firstDifference never takes as equal to anything, not even
 * to another null one.
 */
#include "WindowGrabber.h"

#include "X11AtomGuard.h"
#include "support/MessagePump.h"

#if defined(__linux__)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace kelotest
{

juce::Image WindowGrabber::grab(juce::Component& topLevel)
{
#if defined(__linux__)
    auto* display = static_cast<Display*>(X11AtomGuard::getDisplay());
    auto* peer = topLevel.getPeer();
    if (display == nullptr || peer == nullptr)
        return {};

    const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    // This settles requests on the test's own connection only; painting that JUCE still has to do
    // is what grabSettled waits for.
    XSync(display, False);
    XWindowAttributes attributes{};
    // XGetImage raises an X error for a window that is not viewable, so unmapped windows are
    // turned away first.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    auto* xImage = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                             AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return {};

    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    {
        juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                // Pixels are read as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                // Higher bits are dropped and the colour is opaque.
                const auto p = XGetPixel(xImage, x, y);
                data.setPixelColour(x, y,
                                    juce::Colour((juce::uint8)((p >> 16) & 0xff),
                                                 (juce::uint8)((p >> 8) & 0xff), (juce::uint8)(p & 0xff)));
            }
    }
    XDestroyImage(xImage);
    return image;
#else
    juce::ignoreUnused(topLevel);
    return {};
#endif
}

juce::Image WindowGrabber::grabSettled(juce::Component& topLevel, int timeoutMs)
{
    // JUCE paints at the window's next refresh and hands the pixels over asynchronously: give it a
    // few refreshes, then wait for two grabs in a row to agree.
    pumpMessagesFor(60);
    auto previous = grab(topLevel);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    // The time-out is checked between rounds, so the last round may run past it; with a time-out
    // of 0 the result is null.
    while (juce::Time::getMillisecondCounter() < end)
    {
        pumpMessagesFor(60);
        auto next = grab(topLevel);
        if (next.isValid() && firstDifference(previous, next) == juce::Point<int>(-1, -1))
            return next;
        previous = next;
    }
    return {};
}

juce::Point<int> WindowGrabber::firstDifference(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return {0, 0};

    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour(x, y).getARGB() != db.getPixelColour(x, y).getARGB())
                return {x, y};
    return {-1, -1};
}

} // namespace kelotest
