// The editor of the built VST3 bundle, opened as a host opens it (JUCE's VST3
// hosting embeds the plug-in's own window in the host's) and driven by X
// events sent to the plug-in's window, the way the server delivers a user's
// keys and clicks. What the plug-in did is read back through the host: its
// parameters and its saved state.

#include "GuiTestSupport.h"

#include "core/VarkoAudioProcessor.h"
#include "editor/VarkoAudioProcessorEditor.h"
#include "host/PluginHost.h"
#include "support/JuceTestEnvironment.h"
#include "support/TemporaryConfigHome.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#ifdef VARKO_VST3_BUNDLE

namespace
{
using testing_support::runMessageLoopFor;
using testing_support::runMessageLoopUntil;

// A connection of the test's own to the X server.
class XInput
{
public:
    XInput() : display (XOpenDisplay (nullptr)) {}
    ~XInput()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    // A mapped window at least minimumDepth levels below root with exactly
    // this size (the deepest one), or 0.
    Window findWindowOfSize (Window root, int width, int height, int minimumDepth) const
    {
        Window found = 0;
        int foundDepth = -1;
        collect (root, width, height, found, foundDepth, 0);
        return foundDepth >= minimumDepth ? found : 0;
    }

    void key (Window window, KeySym sym, unsigned int state = 0)
    {
        sendKey (window, KeyPress, sym, state);
        sendKey (window, KeyRelease, sym, state);
    }

    // Shift goes down and up as keys of its own, so the receiver's record of
    // the modifier keys follows.
    void shiftKey (Window window, KeySym sym)
    {
        sendKey (window, KeyPress, XK_Shift_L, 0);
        key (window, sym, ShiftMask);
        sendKey (window, KeyRelease, XK_Shift_L, ShiftMask);
    }

    void click (Window window, juce::Point<int> at) { button (window, at, Button1); }
    void wheelDown (Window window, juce::Point<int> at) { button (window, at, Button5); }

    juce::Colour pixel (Window window, juce::Point<int> at) const
    {
        auto* image = XGetImage (display, window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);

        if (image == nullptr)
            return {};

        const auto p = XGetPixel (image, 0, 0);
        XDestroyImage (image);
        return juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff));
    }

private:
    void collect (Window window, int width, int height, Window& found, int& foundDepth, int depth) const
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width == width
            && attributes.height == height && attributes.map_state == IsViewable && depth > foundDepth)
        {
            found = window;
            foundDepth = depth;
        }

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return;

        for (unsigned int i = 0; i < count; ++i)
            collect (children[i], width, height, found, foundDepth, depth + 1);

        if (children != nullptr)
            XFree (children);
    }

    juce::Point<int> onScreen (Window window, juce::Point<int> at) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), at.x, at.y, &x, &y, &child);
        return { x, y };
    }

    void sendKey (Window window, int type, KeySym sym, unsigned int state)
    {
        XKeyEvent event {};
        event.type = type;
        event.display = display;
        event.window = window;
        event.root = DefaultRootWindow (display);
        event.time = CurrentTime;
        event.x = event.y = 1;
        event.same_screen = True;
        event.state = state;
        event.keycode = XKeysymToKeycode (display, sym);
        XSendEvent (display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, (XEvent*) &event);
        XFlush (display);
    }

    void button (Window window, juce::Point<int> at, unsigned int which)
    {
        // The plug-in's menus read the real pointer to tell where a click went.
        const auto screen = onScreen (window, at);
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, screen.x, screen.y);

        for (const auto type : { ButtonPress, ButtonRelease })
        {
            XButtonEvent event {};
            event.type = type;
            event.display = display;
            event.window = window;
            event.root = DefaultRootWindow (display);
            event.time = CurrentTime;
            event.x = at.x;
            event.y = at.y;
            event.x_root = screen.x;
            event.y_root = screen.y;
            event.same_screen = True;
            event.button = which;
            event.state = type == ButtonRelease ? (which == Button1 ? Button1Mask : 0u) : 0u;
            XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                        (XEvent*) &event);
            XFlush (display);
            runMessageLoopFor (30);
        }
    }

    Display* display = nullptr;
};

class EditorThroughTheBundle : public testing::Test
{
protected:
    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();
        ASSERT_TRUE (x.isOpen());

        juce::String error;
        loaded = varkohost::loadBundle (juce::File (VARKO_VST3_BUNDLE), 48000.0, 512, error);
        ASSERT_NE (loaded.instance, nullptr) << error;

        hostWindow.reset (loaded.instance->createEditorIfNeeded());
        ASSERT_NE (hostWindow, nullptr);
        hostWindow->setTopLeftPosition (60, 60);
        hostWindow->addToDesktop (0);
        hostWindow->setVisible (true);

        // The host's window holds an embedding window, which holds the
        // plug-in's own once the plug-in has mapped it.
        runMessageLoopUntil ([this] {
            if (auto* peer = hostWindow->getPeer())
                pluginWindow = x.findWindowOfSize ((Window) (juce::pointer_sized_uint) peer->getNativeHandle(), 896, 384, 2);
            return pluginWindow != 0;
        }, 10000);
        ASSERT_NE (pluginWindow, 0u) << "the plug-in's window did not appear";
        runMessageLoopFor (300);
    }

    void TearDown() override
    {
        hostWindow.reset();
        loaded.instance.reset();
    }

    // Where a control of the window sits: the layout of an editor in this
    // process, which is the bundle's layout.
    static juce::Point<int> centreOf (BarButton VarkoAudioProcessorEditor::*button)
    {
        VarkoAudioProcessor processor;
        VarkoAudioProcessorEditor editor (processor);
        return (editor.*button).getBounds().getCentre();
    }

    juce::String slotAKey()
    {
        const auto state = varkohost::getComponentState (*loaded.instance);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        return xml != nullptr ? xml->getStringAttribute ("presetKeyA") : juce::String();
    }

    bool slotAKeyBecomes (const juce::String& key)
    {
        runMessageLoopUntil ([&] { return slotAKey() == key; }, 3000);
        return slotAKey() == key;
    }

    float hostValue (const char* id) { return varkohost::findParameter (*loaded.instance, id)->getValue(); }

    testing_support::TemporaryConfigHome configHome;
    XInput x;
    varkohost::LoadedPlugin loaded;
    std::unique_ptr<juce::AudioProcessorEditor> hostWindow;
    Window pluginWindow = 0;
};

TEST_F (EditorThroughTheBundle, ArrowsShortcutsAndMenuLoadPresetsAndKeepBypass)
{
    ASSERT_TRUE (slotAKeyBecomes ("Factory/Default"));

    x.click (pluginWindow, centreOf (&VarkoAudioProcessorEditor::nextPresetButton));
    EXPECT_TRUE (slotAKeyBecomes ("Factory/Drum Parallel")) << slotAKey();

    x.key (pluginWindow, XK_b);
    runMessageLoopUntil ([this] { return hostValue ("Bypass") > 0.5f; }, 2000);
    EXPECT_EQ (hostValue ("Bypass"), 1.0f) << "B reaches the host as a parameter change";

    x.shiftKey (pluginWindow, XK_Left);
    EXPECT_TRUE (slotAKeyBecomes ("Factory/Default")) << slotAKey();
    x.shiftKey (pluginWindow, XK_Left);
    EXPECT_TRUE (slotAKeyBecomes ("Factory/Vox Push")) << slotAKey();
    x.shiftKey (pluginWindow, XK_Right);
    EXPECT_TRUE (slotAKeyBecomes ("Factory/Default")) << slotAKey();

    // P opens the menu under the bar: the current preset's row shows dark,
    // and the third preset row is Large Kick.
    const auto rowCentreY = [] (int row) { return 55 + 4 + 28 * row + 14; };
    const juce::Point<int> besideDefault { 560, rowCentreY (1) };
    const auto before = x.pixel (pluginWindow, besideDefault);
    runMessageLoopFor (150);
    x.key (pluginWindow, XK_p);
    runMessageLoopFor (500);
    EXPECT_NE (x.pixel (pluginWindow, besideDefault), before) << "the menu shows over the window";
    EXPECT_EQ (x.pixel (pluginWindow, besideDefault), juce::Colour (0xFF1C1C1C)) << "the current preset's row";

    x.click (pluginWindow, { 300, rowCentreY (3) });
    EXPECT_TRUE (slotAKeyBecomes ("Factory/Large Kick")) << slotAKey();
    EXPECT_EQ (hostValue ("MOD"), 1.0f);
    EXPECT_EQ (hostValue ("Bypass"), 1.0f) << "loading never switches Bypass";
}

TEST_F (EditorThroughTheBundle, SaveFromTheMenuWritesTheProposedName)
{
    ASSERT_TRUE (slotAKeyBecomes ("Factory/Default"));

    // A click on the window gives it the keyboard, as for a user.
    x.click (pluginWindow, { 10, 200 });
    runMessageLoopFor (150);
    x.key (pluginWindow, XK_p);
    runMessageLoopFor (500);

    // Scroll the list to its end: the last eleven of its sixteen rows show,
    // "Save Preset" second from the bottom.
    for (int i = 0; i < 10; ++i)
        x.wheelDown (pluginWindow, { 400, 200 });

    runMessageLoopFor (200);
    x.click (pluginWindow, { 300, 55 + 4 + 28 * 9 + 14 });
    runMessageLoopFor (600);

    x.key (pluginWindow, XK_Return);
    const auto saved = configHome.presetsFolder().getChildFile ("User/My Preset.orv");
    runMessageLoopUntil ([&] { return saved.existsAsFile(); }, 3000);
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_TRUE (slotAKeyBecomes ("User/My Preset")) << slotAKey();
}
} // namespace

#endif
