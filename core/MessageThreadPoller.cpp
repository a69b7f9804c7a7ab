#include "core/MessageThreadPoller.h"

namespace Orvane::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()> callbackToRun)
    : callback (std::move (callbackToRun))
{
    jassert (callback != nullptr);
}

MessageThreadPoller::~MessageThreadPoller()
{
    stop();
}

void MessageThreadPoller::stop()
{
    stopTimer();
    drop();
}

void MessageThreadPoller::timerCallback()
{
    // Cleared before the callback runs, so a raise during the callback
    // survives and leads to one more run on the next tick.
    if (pending.exchange (false))
        callback();
}
} // namespace Orvane::rt
