#pragma once

#include <sys/types.h>

namespace testing_support
{
// A private X server for tests that need real windows, whatever DISPLAY says:
// tests that move the keyboard focus must not share a screen with others. It
// runs without a window manager, so nothing but the test moves the focus.
// Stopped when this object goes.
class XvfbDisplay
{
public:
    XvfbDisplay();
    ~XvfbDisplay();

    bool isAvailable() const noexcept { return available; }

    XvfbDisplay (const XvfbDisplay&) = delete;
    XvfbDisplay& operator= (const XvfbDisplay&) = delete;

private:
    pid_t serverPid = -1;
    bool available = false;
};
} // namespace testing_support
