/*
 * Copies a rectangle of the root window pixel by pixel into a JUCE image and encodes that as PNG;
 * a missing display, an empty area or a failed read or write gives false.
 */
#include "ScreenGrab.h"

#include "unit/X11AtomGuard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelohostbench
{

bool ScreenGrab::save(juce::Rectangle<int> area, const juce::File& file)
{
    auto* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());
    if (display == nullptr || area.isEmpty())
        return false;
    // Has the server finish the requests already sent on this connection before the pixels are
    // read.
    XSync(display, False);
    // The area must lie wholly on the screen, or the server answers with a BadMatch error.
    auto* xImage = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                             static_cast<unsigned>(area.getWidth()), static_cast<unsigned>(area.getHeight()),
                             AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return false;
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Red is taken from the top of the 24 bits: 0x336699 gives 51, 102, 153.
                const auto p = XGetPixel(xImage, x, y);
                pixels.setPixelColour(x, y,
                                      juce::Colour(static_cast<juce::uint8>((p >> 16) & 0xff),
                                                   static_cast<juce::uint8>((p >> 8) & 0xff),
                                                   static_cast<juce::uint8>(p & 0xff)));
            }
    }
    XDestroyImage(xImage);

    // FileOutputStream appends to an existing file, which would leave the old picture in front.
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace kelohostbench
