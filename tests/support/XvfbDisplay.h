#pragma once

#include <sys/types.h>

namespace testing_support
{
// A private X server with a window manager for tests that need real windows:
// started only when no DISPLAY is set, on a display number the server picks
// itself, and stopped when this object goes.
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
    pid_t windowManagerPid = -1;
    bool available = false;
};
} // namespace testing_support
