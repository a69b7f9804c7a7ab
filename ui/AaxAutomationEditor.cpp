/*
 * Lets a click with the automation modifiers on a control tell an AAX host which parameter lies
 * under the mouse. Controls are tagged with a parameter index as they are bound, and a shield over
 * the editor looks that tag up. Its hitTest decides whether it takes the click at all, mouseDown
 * stores the index, and getControlParameterIndex hands it to the host when asked about the shield.
 */
#include "ui/AaxAutomationEditor.h"

#include "platform/LiveInputState.h"

namespace orvAaxAutomation
{
const juce::Identifier& automationParameterProperty()
{
    // One shared Identifier, built on first use, so that tagging and lookup use the same key.
    static const juce::Identifier id ("orvAaxAutomationParameter");
    return id;
}

bool isAutomationClickModifier()
{
    const auto live = Orvane::platform::readLiveInputState();
    return live.ctrlDown && live.windowsKeyDown && ! live.shiftDown && ! live.rightButtonDown
        && ! live.middleButtonDown;
}

//==============================================================================
Editor::GestureShield::GestureShield (Editor& e)
    : owner (e)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAccessible (false);
    setInterceptsMouseClicks (true, false);
}

// Returning false lets the mouse event reach the control below. The cheap tests come first, since
// JUCE calls this often and the tag search walks the component tree.
bool Editor::GestureShield::hitTest (int x, int y)
{
    // The search itself calls getComponentAt, which asks this shield too. Answering false makes it
    // see the control underneath and stops endless recursion.
    if (searching)
        return false;

    if (! Orvane::platform::readLiveInputState().leftButtonDown || ! isAutomationClickModifier())
        return false;

    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;

    return findParameterIndexAt ({ x, y }).first;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press, so a click that finds nothing cannot report the previous control.
    foundParameterIndex = -1;

    const bool leftOnly = e.mods.isLeftButtonDown() && ! e.mods.isRightButtonDown() && ! e.mods.isMiddleButtonDown();

    if (isAutomationClickModifier() && leftOnly)
    {
        const auto [found, index] = findParameterIndexAt (e.getPosition());
        foundParameterIndex = found ? index : -1;
    }
}

// Checks the index against the current parameter list: with 12 parameters, 0 to 11 can pass and 12
// gives -1.
int Editor::GestureShield::validatedIndex (const juce::var& tag) const
{
    const auto index = (int) tag;
    const auto& parameters = owner.processor.getParameters();

    if (! juce::isPositiveAndBelow (index, parameters.size()) || ! parameters[index]->isAutomatable())
        return -1;

    return index;
}

std::pair<bool, int> Editor::GestureShield::findParameterIndexAt (juce::Point<int> point)
{
    const juce::ScopedValueSetter<bool> guard (searching, true);

    const auto editorPoint = owner.getLocalPoint (this, point);
    auto* hit = owner.getComponentAt (editorPoint);

    if (hit == nullptr)
        return { false, -1 };

    // Checked over the whole chain before any tag is read, so a text editor inside a tagged
    // control keeps its clicks.
    for (auto* c = hit; c != nullptr && c != &owner; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return { false, -1 };

    // Climbs from the innermost component, so a click on a label inside a tagged slider finds the
    // slider. The nearest tag decides, and a disabled component ends the search.
    for (auto* c = hit; c != nullptr && c != &owner && c->isEnabled(); c = c->getParentComponent())
    {
        const auto& tag = c->getProperties()[automationParameterProperty()];

        if (tag.isVoid())
            continue;

        // A tag that names no automatable parameter is no target: the click
        // must go through to the control rather than be swallowed here.
        const auto index = validatedIndex (tag);
        return index >= 0 ? std::pair { true, index } : std::pair { false, -1 };
    }

    return { false, -1 };
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    setBounds (0, 0, owner.getWidth(), owner.getHeight());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    // toFront reorders the children and so triggers this callback again. The flag breaks that
    // loop.
    if (raising)
        return;

    const juce::ScopedValueSetter<bool> guard (raising, true);
    // A child added later would lie above the shield and take its clicks. Passing false leaves the
    // keyboard focus alone.
    toFront (false);
}

//==============================================================================
Editor::Editor (juce::AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    if (! isAax())
        return;

    shield = std::make_unique<GestureShield> (*this);
    addAndMakeVisible (*shield);
    shield->setBounds (0, 0, getWidth(), getHeight());
    addComponentListener (shield.get());
}

Editor::~Editor()
{
    if (shield != nullptr)
    {
        // Must come before the reset, or the editor would keep a pointer to a deleted listener
        // while its base classes are torn down.
        removeComponentListener (shield.get());
        shield.reset();
    }
}

bool Editor::isAax() const noexcept
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_AAX;
}

// Gives -1 for any component but the shield, and so for every component outside AAX, where no
// shield exists.
int Editor::getControlParameterIndex (juce::Component& component)
{
    if (shield != nullptr && &component == shield.get())
        return shield->getFoundParameterIndex();

    return -1;
}

void Editor::tagAutomatableControl (juce::Component& control, juce::AudioProcessorValueTreeState& state,
                                    const juce::String& parameterId)
{
    if (! isAax())
        return;

    // The old tag goes first, so rebinding to an unknown or non-automatable parameter leaves no
    // stale index behind.
    control.getProperties().remove (automationParameterProperty());

    if (auto* parameter = state.getParameter (parameterId); parameter != nullptr && parameter->isAutomatable())
        control.getProperties().set (automationParameterProperty(), parameter->getParameterIndex());
}
} // namespace orvAaxAutomation
