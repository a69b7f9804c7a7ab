/*
 * Checks which component a mouse press reaches in a JUCE editor and which parameter index the
 * editor then gives the host. The fixture makes its processor under the AAX wrapper type, which
 * gives the editor a gesture shield over its controls, and live input comes from a fake source
 * that tests can change. A press is hit-tested first, delivered if it reached the shield, and only
 * then is the index asked for, because the shield's answer comes from its latest press.
 */
#include "platform/LiveInputState.h"
#include "support/NoOpProcessor.h"
#include "support/SyntheticEvents.h"
#include "ui/AaxAutomationEditor.h"

#include <gtest/gtest.h>

namespace
{
using orvAaxAutomation::automationParameterProperty;
using Orvane::platform::LiveInputState;

// A processor with one automatable and one non-automatable parameter.
class TwoParameterProcessor : public testing_support::NoOpProcessor
{
public:
    // The order gives the indices the tests rely on: "Attack" is parameter 0 and "Hidden", which
    // can't be automated, is 1.
    TwoParameterProcessor()
        : state (*this, nullptr, "STATE",
                 { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Attack", 1 }, "Attack",
                                                                juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f),
                   std::make_unique<juce::AudioParameterFloat> (
                       juce::ParameterID { "Hidden", 1 }, "Hidden", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
                       juce::AudioParameterFloatAttributes().withAutomatable (false)) })
    {
    }

    juce::AudioProcessorValueTreeState state;
};

class TestEditor : public orvAaxAutomation::Editor
{
public:
    explicit TestEditor (TwoParameterProcessor& p)
        : Editor (p)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &knob, &hiddenKnob, &disabledKnob, &text, &plain })
            addAndMakeVisible (c);

        knob.setBounds (0, 0, 50, 50);
        hiddenKnob.setBounds (50, 0, 50, 50);
        disabledKnob.setBounds (100, 0, 50, 50);
        text.setBounds (150, 0, 50, 50);
        plain.setBounds (200, 0, 50, 50);
        setSize (300, 100);
        setVisible (true); // as the host's window shows it

        tagAutomatableControl (knob, p.state, "Attack");
        tagAutomatableControl (hiddenKnob, p.state, "Hidden");
        // This and the next call ask for the same parameter as knob, so only the disabled state
        // and the text field's kind can explain why a click there passes through.
        tagAutomatableControl (disabledKnob, p.state, "Attack");
        tagAutomatableControl (text, p.state, "Attack");
        disabledKnob.setEnabled (false);
    }

    juce::Slider knob, hiddenKnob, disabledKnob;
    juce::TextEditor text;
    juce::Component plain;
};

LiveInputState automationClick()
{
    LiveInputState s;
    s.ctrlDown = true;
    s.windowsKeyDown = true;
    s.leftButtonDown = true;
    return s;
}

class AaxEditor : public testing::Test
{
protected:
    AaxEditor()
    {
        // The AudioProcessor constructor reads this setting, so it must be in place before the
        // processor is made. It is put back straight after, or later processors in the run would
        // count as AAX too.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        processor = std::make_unique<TwoParameterProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor = std::make_unique<TestEditor> (*processor);
    }

    // The component a press at (x, y) reaches, and what the host then learns.
    std::pair<juce::Component*, int> pressAt (int x, int y, juce::ModifierKeys eventMods)
    {
        // getComponentAt runs the hit tests, so the live input state decides here whether the
        // shield takes the press or lets it through.
        auto* target = editor->getComponentAt (juce::Point<int> (x, y));
        if (target == editor->getGestureShield())
            target->mouseDown (testing_support::makeMouseEvent (*target, juce::Point<float> ((float) x, (float) y), eventMods));
        // -2 means that no component was hit, which keeps it apart from the editor's own -1 for no
        // parameter.
        return { target, target != nullptr ? editor->getControlParameterIndex (*target) : -2 };
    }

    // Members are destroyed in reverse order, so the editor goes before the processor and the fake
    // source. The lambda reads live on each call, so a change made by a test counts at the next
    // press.
    LiveInputState live = automationClick();
    Orvane::platform::ScopedLiveInputSource fakeInput { [this] { return live; } };
    std::unique_ptr<TwoParameterProcessor> processor;
    std::unique_ptr<TestEditor> editor;

    const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier };
};

TEST_F (AaxEditor, AutomationClickOnATaggedKnobReportsItsParameter)
{
    ASSERT_NE (editor->getGestureShield(), nullptr);
    EXPECT_EQ ((int) editor->knob.getProperties()[automationParameterProperty()], 0);

    const auto [target, index] = pressAt (25, 25, ctrlLeft);
    EXPECT_EQ (target, editor->getGestureShield());
    EXPECT_EQ (index, 0);
}

struct PassCase
{
    const char* name;
    bool shift, rightButton, middleButton, windowsKey, leftButton;
    friend void PrintTo (const PassCase& c, std::ostream* os) { *os << c.name; }
};

class AaxEditorPassThrough : public AaxEditor, public testing::WithParamInterface<PassCase> {};

TEST_P (AaxEditorPassThrough, OrdinaryClicksReachTheKnob)
{
    const auto& c = GetParam();
    // ctrlDown stays true from automationClick, so a row differs from an automation click only in
    // the flags set here.
    live.shiftDown = c.shift;
    live.rightButtonDown = c.rightButton;
    live.middleButtonDown = c.middleButton;
    live.windowsKeyDown = c.windowsKey;
    live.leftButtonDown = c.leftButton;

    EXPECT_EQ (pressAt (25, 25, ctrlLeft).first, &editor->knob);
}

INSTANTIATE_TEST_SUITE_P (Modifiers, AaxEditorPassThrough, testing::Values (
    PassCase { "withShift", true, false, false, true, true },
    PassCase { "rightButton", false, true, false, true, false },
    PassCase { "middleButton", false, false, true, true, true },
    PassCase { "noWindowsKey", false, false, false, false, true },
    PassCase { "noButton", false, false, false, true, false }));

struct TargetCase
{
    const char* name;
    // Each control is 50 wide, so 75 is the middle of hiddenKnob and 225 of plain; 280 lies past
    // the last one, which ends at 250, but inside the 300 wide editor.
    int x;
    friend void PrintTo (const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class AaxEditorNoTarget : public AaxEditor, public testing::WithParamInterface<TargetCase> {};

TEST_P (AaxEditorNoTarget, AutomationClickPassesThrough)
{
    const auto [target, index] = pressAt (GetParam().x, 25, ctrlLeft);
    EXPECT_NE (target, editor->getGestureShield());
    EXPECT_EQ (index, -1);
}

INSTANTIATE_TEST_SUITE_P (Controls, AaxEditorNoTarget, testing::Values (
    TargetCase { "nonAutomatableParameter", 75 }, TargetCase { "disabledControl", 125 },
    TargetCase { "textField", 175 }, TargetCase { "untagged", 225 }, TargetCase { "editorBackground", 280 }));

TEST_F (AaxEditor, NonAutomatableParametersAreNeverTagged)
{
    EXPECT_FALSE (editor->hiddenKnob.getProperties().contains (automationParameterProperty()));
}

TEST_F (AaxEditor, ATagNamingNoAutomatableParameterLetsTheClickThrough)
{
    // Index 1 exists but is "Hidden"; 7 and -3 are outside the two parameters.
    for (int bad : { 1, 7, -3 })
    {
        editor->plain.getProperties().set (automationParameterProperty(), bad);
        EXPECT_FALSE (editor->getGestureShield()->findParameterIndexAt ({ 225, 25 }).first) << bad;
        EXPECT_EQ (pressAt (225, 25, ctrlLeft).first, &editor->plain) << bad;
    }
}

TEST_F (AaxEditor, ShieldPressWithoutTheModifiersFindsNothing)
{
    auto& shield = *editor->getGestureShield();
    // Calling mouseDown directly skips the hit test, so the shield has to check the live keys
    // itself.
    shield.mouseDown (testing_support::makeMouseEvent (shield, { 25.0f, 25.0f }, ctrlLeft));
    EXPECT_EQ (editor->getControlParameterIndex (shield), 0);

    live.windowsKeyDown = false;
    // The failed press must replace the 0 from the first one, or the host would get a stale index.
    shield.mouseDown (testing_support::makeMouseEvent (shield, { 25.0f, 25.0f }, ctrlLeft));
    EXPECT_EQ (editor->getControlParameterIndex (shield), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->knob), -1);
}

TEST_F (AaxEditor, ShieldCoversTheEditorAndStaysInFront)
{
    auto* shield = editor->getGestureShield();
    editor->setSize (400, 200);
    EXPECT_EQ (shield->getBounds(), juce::Rectangle<int> (0, 0, 400, 200));

    juce::Component late;
    // In JUCE the last child is the front one, so a child added later has to end up behind the
    // shield.
    editor->addAndMakeVisible (late);
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), shield);
    EXPECT_FALSE (shield->getWantsKeyboardFocus());
    editor->removeChildComponent (&late);
}

TEST (Vst3Editor, HasNoShieldAndAnswersMinusOne)
{
    TwoParameterProcessor processor; // wrapper type undefined, as in a VST3 host
    TestEditor editor (processor);
    EXPECT_EQ (editor.getGestureShield(), nullptr);
    EXPECT_FALSE (editor.knob.getProperties().contains (automationParameterProperty()));
    EXPECT_EQ (editor.getControlParameterIndex (editor.knob), -1);
    EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
}
} // namespace
