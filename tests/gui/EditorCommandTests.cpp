// The editor's buttons and shortcut keys driven through the real window's
// peer: what each does, its click flash, the web pages it opens (recorded,
// no browser starts), and that no letter acts while text is being typed.

#include "EditorTestWindow.h"
#include "support/SlotStateText.h"

#include <thread>

namespace
{
using namespace testing_support;

// Gives each test an open, focused editor and short ways to read back what an action did: the live
// parameter, the value stored in either slot, and the place of a flash.
class EditorCommands : public EditorTestWindow
{
protected:
    void SetUp() override
    {
        EditorTestWindow::SetUp();

        // A skip inside the base SetUp returns from that function alone, so this one has to ask
        // before it opens an editor.
        if (! IsSkipped())
            openFocusedEditor();
    }

    // The value is in the host's 0 to 1 range, not in the parameter's own units.
    float normalised (const char* id) const { return processor->parameters.getParameter (id)->getValue(); }

    // Reads from the slot named, so the inactive slot can be examined without switching to it.
    juce::String slotValue (int slot, const char* id) const { return slotParameterText (*processor, slot, id); }

    // Bounds are relative to the parent, so comparing them means something only when both
    // components have the same parent.
    bool flashedOver (EphemeralOverlay& overlay, juce::Component& target) const
    {
        return overlay.isVisible() && overlay.getParentComponent() == target.getParentComponent()
               && overlay.getBounds() == target.getBounds();
    }
};

TEST_F (EditorCommands, ShortcutLettersAndHeaderButtonsAct)
{
    struct Case
    {
        const char* how;
        std::function<void()> act;
        std::function<void()> check;
    };

    // The cases form one sequence on one editor, each starting from the state the previous one
    // left. Bypass goes on, off and on again, and the active slot goes from 0 to 1 and back, so
    // moving or removing a case changes what the later ones should expect.
    const Case cases[] {
        { "B turns Bypass on", [this] { press (letter ('b')); }, [this] { EXPECT_EQ (normalised ("Bypass"), 1.0f); } },
        { "b turns it off", [this] { press (letter ('B')); }, [this] { EXPECT_EQ (normalised ("Bypass"), 0.0f); } },
        { "BYP turns it on", [this] { clickCentreOf (editor->bypassButton); },
          [this] {
              EXPECT_EQ (normalised ("Bypass"), 1.0f);
              EXPECT_TRUE (flashedOver (editor->clickFlashOverlay, editor->bypassButton));
              EXPECT_EQ (editor->presetNameButton.getButtonText(), " Default ") << "Bypass is no edit";
          } },
        { "M turns vintage on", [this] { press (letter ('m')); },
          [this] {
              EXPECT_EQ (normalised ("MOD"), 1.0f);
              EXPECT_EQ (editor->modButton.getButtonText(), "VINTAGE");
              // The asterisk marks the preset as modified, which Bypass alone did not do in the
              // case before.
              EXPECT_EQ (editor->presetNameButton.getButtonText(), " Default * ");
          } },
        { "A switches to B", [this] { press (letter ('a')); },
          [this] {
              // Slots are counted from 0, so 1 is slot B.
              EXPECT_EQ (processor->getActiveSlot(), 1);
              EXPECT_TRUE (editor->slotBButton.isSelected());
              EXPECT_FALSE (editor->slotAButton.isSelected());
          } },
        { "clicking A switches back", [this] { clickCentreOf (editor->slotAButton); },
          [this] {
              EXPECT_EQ (processor->getActiveSlot(), 0);
              EXPECT_TRUE (editor->slotAButton.isSelected());
              // The vintage button follows the switch through its
              // attachment, but only the clicked button flashes.
              EXPECT_TRUE (flashedOver (editor->clickFlashOverlay, editor->slotAButton));
          } },
        { "clicking A again changes nothing", [this] { clickCentreOf (editor->slotAButton); },
          [this] {
              EXPECT_EQ (processor->getActiveSlot(), 0);
              EXPECT_TRUE (editor->slotAButton.isSelected());
              EXPECT_FALSE (editor->slotBButton.isSelected());
          } },
    };

    for (const auto& c : cases)
    {
        // Names the failing case in the output, as all cases share the same loop.
        SCOPED_TRACE (c.how);
        c.act();
        settle();
        c.check();
    }
}

TEST_F (EditorCommands, CCopiesTheActiveSlotOntoTheOtherAndFlashesIt)
{
    setParameter ("Mix", 0.25f);
    settle();
    // The slots have to differ first, or the equality after the copy would prove nothing.
    ASSERT_NE (slotValue (1, "Mix"), slotValue (0, "Mix"));

    press (letter ('c'));
    settle();

    EXPECT_EQ (slotValue (1, "Mix"), slotValue (0, "Mix"));
    EXPECT_TRUE (processor->isSlotDirty (1)) << "the copy carries the modified state";
    // The flash belongs on the slot that received the copy, while slot A stays active.
    EXPECT_TRUE (flashedOver (editor->slotFlashOverlay, editor->slotBButton));
    EXPECT_EQ (processor->getActiveSlot(), 0);
}

TEST_F (EditorCommands, TheLimiterCyclesSafeAggroOff)
{
    // The limiter button has to be on the screen before it can be clicked, and opening the
    // advanced panel brings it there.
    press (letter ('i'));
    settle (300);
    ASSERT_TRUE (editor->limiterButton.isShowing());
    ASSERT_EQ (editor->limiterButton.getButtonText(), "SAFE");

    // The text and normalised value expected after each click, starting from "SAFE". The third
    // click arrives back at the start, which completes the cycle.
    const std::pair<const char*, float> steps[] { { "AGGRO", 1.0f }, { "OFF", 0.0f }, { "SAFE", 0.5f } };

    for (const auto& [text, value] : steps)
    {
        clickCentreOf (editor->limiterButton);
        settle();
        EXPECT_EQ (editor->limiterButton.getButtonText(), text);
        EXPECT_EQ (normalised ("SafeLimiterMode"), value);
        // The three normalised values map to whole indices: 0.0 to 0, 0.5 to 1 and 1.0 to 2.
        EXPECT_EQ ((int) editor->limiterButton.getProperties()["modeIndex"],
                   (int) std::lround (value * 2.0f));
    }

    EXPECT_TRUE (flashedOver (editor->clickFlashOverlay, editor->limiterButton));
}

TEST_F (EditorCommands, IAndPlusLeaveTheAdvancedPanelInTheSameState)
{
    struct Case
    {
        const char* how;
        std::function<void()> act;
        bool open;
    };

    // Letter and button take turns, so each has to undo or repeat what the other did. A state kept
    // separately for one of them would show up at the next step.
    const Case cases[] {
        { "I opens", [this] { press (letter ('i')); }, true },
        { "+ closes", [this] { clickCentreOf (editor->advancedButton); }, false },
        { "+ opens", [this] { clickCentreOf (editor->advancedButton); }, true },
        { "I closes", [this] { press (letter ('I')); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        c.act();
        settle (400);
        // Panel, processor and button each hold the state in their own way, and all have to agree
        // after every step.
        EXPECT_EQ (editor->advancedPanel.isVisible(), c.open);
        EXPECT_EQ (processor->getAdvPanelOpen(), c.open);
        EXPECT_EQ (editor->advancedButton.getToggleState(), c.open);
        EXPECT_EQ (editor->advancedButton.getButtonText(), c.open ? "-" : "+");
    }
}

TEST_F (EditorCommands, ManualAndWebsiteOpenTheirPagesThroughTheOpener)
{
    juce::StringArray opened;
    // Replaces the action that opens a page with one that notes the address. It refers to the
    // local list, so it must not be called after this test returns.
    editor->openWebPage = [&opened] (const juce::URL& page) { opened.add (page.toString (false)); };

    // The manual and website buttons can be clicked only while the info panel shows them.
    editor->toggleInfoPanel();
    settle (300);
    ASSERT_TRUE (editor->manualButton.isShowing());

    clickCentreOf (editor->manualButton);
    clickCentreOf (editor->websiteButton);

    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], WebPages::manualsPage().toString (false));
    EXPECT_EQ (opened[1], WebPages::homePage().toString (false));
    // The two comparisons above use the same functions that supply the pages; this one also pins
    // down the end of the address itself.
    EXPECT_TRUE (opened[0].endsWith ("/manuals"));
}

TEST_F (EditorCommands, ShortcutsButtonSwitchesTheLettersButNotG)
{
    editor->toggleInfoPanel();
    settle (300);

    clickCentreOf (editor->shortcutsButton);
    settle();
    EXPECT_FALSE (processor->getShortcutsEnabled());
    EXPECT_FALSE (editor->shortcutsButton.getToggleState());

    // False means the key was not consumed, and the unchanged Bypass value confirms that nothing
    // acted on it.
    EXPECT_FALSE (press (letter ('b')));
    EXPECT_EQ (normalised ("Bypass"), 0.0f);

    // G keeps working with the letters switched off: one press opens the voicing panel and the
    // next closes it.
    EXPECT_TRUE (press (letter ('g')));
    EXPECT_TRUE (editor->voicingPanel.isVisible());
    EXPECT_TRUE (press (letter ('G')));
    EXPECT_FALSE (editor->voicingPanel.isVisible());

    editor->toggleInfoPanel();
    settle (300);
    // The first toggle may have closed the info panel or opened it, depending on what G left
    // behind. A second toggle when the button is hidden brings the panel back in either case.
    if (! editor->shortcutsButton.isShowing())
        editor->toggleInfoPanel();
    settle (300);
    clickCentreOf (editor->shortcutsButton);
    settle();
    EXPECT_TRUE (processor->getShortcutsEnabled());
    EXPECT_TRUE (editor->shortcutsButton.getToggleState());
}

TEST_F (EditorCommands, NoLetterActsWhileTheRatioIsBeingTyped)
{
    editor->ratioLabel.showEditor();
    settle();
    // Without an active text entry the letters below would act as shortcuts and the test would
    // check the wrong thing.
    ASSERT_TRUE (editor->isTextEntryActive());

    // Each letter goes through the window as a real key would; the checks below look for the
    // effects those letters have elsewhere.
    for (char c : { 'a', 'b', 'c', 'g', 'i', 'm', 'p' })
        press (letter (c));

    settle();
    EXPECT_EQ (processor->getActiveSlot(), 0);
    EXPECT_EQ (normalised ("Bypass"), 0.0f);
    EXPECT_EQ (normalised ("MOD"), 0.0f);
    EXPECT_FALSE (editor->voicingPanel.isVisible());
    EXPECT_FALSE (editor->advancedPanel.isVisible());
    EXPECT_EQ (editor->presetMenuCallout.getComponent(), nullptr);
    ASSERT_NE (editor->ratioLabel.getCurrentTextEditor(), nullptr);
    // Proves that the letters reached the text field, in order, and were not simply lost. Only the
    // end is compared, so text already in the field does not matter.
    EXPECT_TRUE (editor->ratioLabel.getCurrentTextEditor()->getText().endsWith ("abcgimp"));

    // True discards the typed letters, so they never become a ratio.
    editor->ratioLabel.hideEditor (true);
}

// A host that answers the display update by reaching into the processor from
// its own thread must not find the processor's lock held by the preset load.
TEST_F (EditorCommands, TheHostHearsOfALoadedPresetAfterTheLoadReleasedItsLock)
{
    struct HostDisplay : juce::AudioProcessorListener
    {
        explicit HostDisplay (VarkoAudioProcessor& p) : processor (p) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Other kinds of change are ignored, so calls counts program changes alone.
            if (! details.programChanged)
                return;

            ++calls;
            // The attempt needs a thread of its own: the lock is re-entrant, so the loading thread
            // could enter it again even while holding it. Trying instead of waiting means a held
            // lock is recorded and cannot hang the test.
            std::thread host ([this] {
                if (processor.processorLock.tryEnter())
                    processor.processorLock.exit();
                else
                    lockWasHeld = true;
            });
            // Waits for the outcome while the notification is still being delivered, the moment at
            // which the lock matters.
            host.join();
        }

        VarkoAudioProcessor& processor;
        int calls = 0;
        std::atomic<bool> lockWasHeld { false };
    } host (*processor);

    processor->addListener (&host);
    editor->loadPreset ("Factory/Drum Parallel");
    // The listener is a local object and has to be removed before it is destroyed. It also means
    // the notification must arrive before loadPreset returns to be counted.
    processor->removeListener (&host);

    // Exactly one notice: none would leave the lock test without meaning, and more would tell the
    // host about the same load twice.
    EXPECT_EQ (host.calls, 1);
    EXPECT_FALSE (host.lockWasHeld.load());
    EXPECT_EQ (processor->getSlotPresetPath (0), "Factory/Drum Parallel");
}
} // namespace
