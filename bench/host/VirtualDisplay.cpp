/*
 * Publishes a work area on the root window, then looks at the mode of the first RandR output and,
 * if its rate is not the wanted one, creates a mode of the same size and switches the output's
 * CRTC to it. Failures come from two sides: replies that are checked at once, and X errors that
 * arrive later and are counted by a temporary handler. The first message set is the one returned.
 */
#include "VirtualDisplay.h"

#include "unit/X11AtomGuard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <memory>

namespace kelohostbench
{

namespace
{
// At namespace scope because an Xlib error handler is a plain function with no user data; setUp
// resets it on each call.
int errorsSeen = 0;

int countError(Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// Dots per second over dots per frame, blanking included: 139776000 / (2080 * 1120) is 60 Hz. A
// mode without totals gives 0 rather than a division by zero.
double refreshOf(const XRRModeInfo& mode)
{
    const double pixels = static_cast<double>(mode.hTotal) * static_cast<double>(mode.vTotal);
    return pixels > 0.0 ? static_cast<double>(mode.dotClock) / pixels : 0.0;
}

// Frees an Xlib structure on every way out; unique_ptr does not call the deleter for a null
// pointer, so a failed query can be wrapped too.
template <typename T, typename Free> auto owned(T* pointer, Free free)
{
    return std::unique_ptr<T, Free>(pointer, free);
}
} // namespace

std::string VirtualDisplay::setUp(int refreshHz)
{
    auto* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());
    if (display == nullptr)
        return "no X display";

    const auto root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));

    // The server's default error handler would end the process; a refused request only fails here.
    errorsSeen = 0;
    // The handler is process-wide. No path returns between here and the call that puts the
    // previous one back.
    const auto previousHandler = XSetErrorHandler(countError);
    std::string error;

    // Xlib takes format 32 data as an array of long, even where long has 64 bits. The order is x,
    // y, width, height.
    const long workArea[4] = {0, 0, width, height};
    XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(workArea), 4);

    auto resources = owned(XRRGetScreenResources(display, root), XRRFreeScreenResources);
    if (resources == nullptr || resources->noutput < 1)
        error = "the X server has no RandR output";

    if (error.empty())
    {
        const auto output = resources->outputs[0];
        auto outputInfo = owned(XRRGetOutputInfo(display, resources.get(), output), XRRFreeOutputInfo);
        auto crtcInfo =
            outputInfo != nullptr && outputInfo->crtc != None
                ? owned(XRRGetCrtcInfo(display, resources.get(), outputInfo->crtc), XRRFreeCrtcInfo)
                : owned(static_cast<XRRCrtcInfo*>(nullptr), XRRFreeCrtcInfo);
        if (crtcInfo == nullptr)
            error = "the X server's output has no CRTC";
        else
        {
            bool alreadyThere = false;
            // Only the mode the CRTC runs now counts, and half a hertz of difference is allowed:
            // 59.94 passes for 60.
            for (int i = 0; i < resources->nmode; ++i)
                if (resources->modes[i].id == crtcInfo->mode &&
                    std::abs(refreshOf(resources->modes[i]) - refreshHz) < 0.5)
                    alreadyThere = true;

            if (!alreadyThere)
            {
                // Blanking as a flat panel's reduced timings have it; only the ratio matters to JUCE.
                XRRModeInfo mode{};
                // mode.name only points at these characters, so the string must live until
                // XRRCreateMode has sent them.
                std::string name =
                    std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(refreshHz);
                mode.width = static_cast<unsigned>(width);
                mode.height = static_cast<unsigned>(height);
                mode.hSyncStart = mode.width + 48;
                mode.hSyncEnd = mode.width + 80;
                mode.hTotal = mode.width + 160;
                mode.vSyncStart = mode.height + 3;
                mode.vSyncEnd = mode.height + 8;
                mode.vTotal = mode.height + 40;
                // The inverse of refreshOf: at 1920 x 1080 the totals are 2080 and 1120, and 60 Hz
                // needs 139776000 dots per second.
                mode.dotClock = static_cast<unsigned long>(mode.hTotal) * mode.vTotal *
                                static_cast<unsigned long>(refreshHz);
                mode.name = name.data();
                mode.nameLength = static_cast<unsigned>(name.size());

                const auto id = XRRCreateMode(display, root, &mode);
                // A CRTC can drive an output only in a mode that output lists, so the new mode is
                // added before the switch.
                XRRAddOutputMode(display, output, id);
                if (XRRSetCrtcConfig(display, resources.get(), outputInfo->crtc, CurrentTime, crtcInfo->x,
                                     crtcInfo->y, id, crtcInfo->rotation, &resources->outputs[0],
                                     1) != Success)
                    error = "the X server refused a " + std::to_string(refreshHz) + " Hz mode";
            }
        }
    }

    // Errors arrive asynchronously. Waiting for the server here makes sure those of the requests
    // above reach countError, not the restored handler, and are in errorsSeen before it is read.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    if (error.empty() && errorsSeen > 0)
        error = "the X server refused the display set-up (" + std::to_string(errorsSeen) + " errors)";
    return error;
}

} // namespace kelohostbench
