/*
 * Centres a dialog's content over the window and turns Escape into result 0 and Return into result
 * 1. The host does not close itself on a key; the result callback has to do that.
 */
#include "ui/EmbeddedDialogHost.h"

namespace OrvDialog
{
// The base takes the content first, then getContent() hands it back; the cast holds because the
// parameter is already an OrvModalContent.
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<OrvModalContent> content,
                                        std::function<void (int)> resultCallback)
    : ModalTransitionHost (std::move (content)),
      modalContent (static_cast<OrvModalContent*> (getContent())),
      onResult (std::move (resultCallback))
{
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    onResult = nullptr;
}

void EmbeddedDialogHost::setResultCallback (std::function<void (int)> resultCallback)
{
    onResult = std::move (resultCallback);
}

void EmbeddedDialogHost::resized()
{
    auto* content = getContent();

    if (content == nullptr)
        return;

    auto w = content->getWidth();
    auto h = content->getHeight();

    if (w <= 0)
        w = fallbackWidth;

    if (h <= 0)
        h = fallbackHeight;

    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void EmbeddedDialogHost::mouseDown (const juce::MouseEvent&)
{
    // A click on the darkened area neither answers the dialog nor reaches the
    // window beneath it.
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // Swallows keys during the closing transition, so they neither answer again nor travel
    // further.
    if (hasStartedClosing())
        return true;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (onResult != nullptr)
            onResult (0);

        return true;
    }

    if (! key.isKeyCode (juce::KeyPress::returnKey) || modalContent == nullptr)
        return false;

    // Ctrl+Return confirms even when the content keeps plain Return for itself; in that case plain
    // Return is reported as unhandled.
    if (modalContent->submitsOnReturn() || key.getModifiers().isCtrlDown())
    {
        if (onResult != nullptr)
            onResult (1);

        return true;
    }

    return false;
}
} // namespace OrvDialog
