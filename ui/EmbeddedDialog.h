#pragma once

#include "ui/EmbeddedDialogHost.h"
#include "ui/OverlayHost.h"

#include <atomic>
#include <functional>
#include <memory>

namespace OrvDialog
{
// Shows a dialog inside the owner's window: makes the content, wraps it in an
// EmbeddedDialogHost, hands that to the owner (an OverlayHost), fades it in
// and lets configureContent wire the content's buttons to finish. The first
// call of any copy of finish closes the dialog and delivers its result at the
// start of the fade-out; every later call does nothing. Nothing is shown and
// no result arrives when the owner is not an OverlayHost, and a result is
// dropped when the owner or the host is gone by then.
template <typename Content>
void showEmbeddedDialog (juce::Component* owner,
                         std::function<Content*()> makeContent,
                         std::function<void (Content*, juce::Component* host, std::function<void (int)> finish)> configureContent,
                         std::function<void (Content*, int result)> onResult)
{
    if (asOverlayHost (owner) == nullptr || makeContent == nullptr)
        return;

    auto* content = makeContent();

    if (content == nullptr)
        return;

    juce::Component::SafePointer<juce::Component> weakOwner (owner);
    juce::Component::SafePointer<Content> weakContent (content);

    auto host = std::make_unique<EmbeddedDialogHost> (std::unique_ptr<OrvModalContent> (content), nullptr);
    auto* hostPtr = host.get();
    juce::Component::SafePointer<EmbeddedDialogHost> weakHost (hostPtr);

    auto finished = std::make_shared<std::atomic<bool>> (false);

    std::function<void (int)> finish =
        [weakOwner, weakContent, weakHost, finished, onResult = std::move (onResult)] (int result)
    {
        if (finished->exchange (true))
            return;

        if (weakOwner == nullptr || weakHost == nullptr)
            return;

        weakHost->close ([weakOwner, weakHost]
                         {
                             if (auto* overlayHost = asOverlayHost (weakOwner.getComponent()))
                                 if (weakHost != nullptr)
                                     overlayHost->dismissOverlay (weakHost.getComponent());
                         });

        if (onResult != nullptr && weakContent != nullptr)
            onResult (weakContent.getComponent(), result);
    };

    hostPtr->setResultCallback (finish);
    asOverlayHost (owner)->showOverlay (std::move (host));

    if (weakHost == nullptr)
        return;

    hostPtr->open();

    if (configureContent != nullptr)
        configureContent (content, hostPtr, finish);
}
} // namespace OrvDialog
