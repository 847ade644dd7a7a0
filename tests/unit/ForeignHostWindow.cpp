#include "ForeignHostWindow.h"

#include "X11AtomGuard.h"

#include <X11/Xlib.h>

namespace kelotest
{

ForeignHostWindow::ForeignHostWindow(const juce::Component& sizedLike) : display(X11AtomGuard::getDisplay())
{
    auto* x = static_cast<Display*>(display);
    window = XCreateSimpleWindow(x, DefaultRootWindow(x), 40, 40, (unsigned)sizedLike.getWidth(),
                                 (unsigned)sizedLike.getHeight(), 0, 0, 0);
    XMapWindow(x, window);
    XSync(x, False);
}

ForeignHostWindow::~ForeignHostWindow()
{
    if (embedded != nullptr)
        embedded->removeFromDesktop();
    auto* x = static_cast<Display*>(display);
    XDestroyWindow(x, window);
    XSync(x, False);
}

void ForeignHostWindow::embed(juce::Component& component)
{
    component.removeFromDesktop();
    component.addToDesktop(0, reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(window)));
    embedded = &component;
}

} // namespace kelotest
