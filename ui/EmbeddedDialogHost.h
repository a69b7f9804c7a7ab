#pragma once

#include "ui/ModalTransitionHost.h"
#include "ui/OrvModalContent.h"

#include <functional>
#include <memory>

namespace OrvDialog
{
// The full-size overlay a dialog sits on: centres its content, turns Escape
// and Return into results, swallows clicks on the darkened area.
class EmbeddedDialogHost : public Orvane::ui::ModalTransitionHost
{
public:
    EmbeddedDialogHost (std::unique_ptr<OrvModalContent> content, std::function<void (int)> resultCallback);
    ~EmbeddedDialogHost() override;

    void setResultCallback (std::function<void (int)> resultCallback);

    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    static constexpr int fallbackWidth = 640;
    static constexpr int fallbackHeight = 384;

private:
    OrvModalContent* modalContent = nullptr;
    std::function<void (int)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};
} // namespace OrvDialog
