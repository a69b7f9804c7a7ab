/*
 * Answers input-state queries from an override function when one is set, otherwise from JUCE's
 * realtime modifiers. Each scoped source saves the override it replaces and puts it back when
 * destroyed, so nested scopes must end in reverse order of creation.
 */
#include "platform/LiveInputState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orvane::platform
{
namespace
{
std::function<LiveInputState()>& overrideSource()
{
    static std::function<LiveInputState()> source;
    return source;
}

LiveInputState readSystemState()
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

    LiveInputState state;
    state.ctrlDown = mods.isCtrlDown();
    state.shiftDown = mods.isShiftDown();
    state.altDown = mods.isAltDown();
    state.windowsKeyDown = false;
    state.leftButtonDown = mods.isLeftButtonDown();
    state.rightButtonDown = mods.isRightButtonDown();
    state.middleButtonDown = mods.isMiddleButtonDown();
    return state;
}
} // namespace

LiveInputState readLiveInputState()
{
    if (auto& source = overrideSource())
        return source();

    return readSystemState();
}

// An empty source makes reads fall back to the system, even inside an outer scope.
ScopedLiveInputSource::ScopedLiveInputSource (std::function<LiveInputState()> source)
    : previous (std::move (overrideSource()))
{
    overrideSource() = std::move (source);
}

ScopedLiveInputSource::~ScopedLiveInputSource()
{
    overrideSource() = std::move (previous);
}
} // namespace Orvane::platform
