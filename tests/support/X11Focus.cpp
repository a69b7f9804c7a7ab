#include "support/X11Focus.h"

#include <X11/Xlib.h>

namespace testing_support
{
namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

bool setInputFocusNow (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    // A window the window manager has not mapped yet cannot take the focus;
    // the caller simply tries again.
    auto* previousHandler = XSetErrorHandler (ignoreError);
    XWindowAttributes attributes {};
    const auto viewable = XGetWindowAttributes (display, (Window) window, &attributes) != 0
                          && attributes.map_state == IsViewable;

    if (viewable)
        XSetInputFocus (display, (Window) window, RevertToParent, CurrentTime);

    XSync (display, False);
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);
    return viewable;
}
} // namespace testing_support
