#include "GuiTestSupport.h"
#include "support/PixelColours.h"

#include "core/VarkoAudioProcessor.h"
#include "gallery/EditorSnapshots.h"
#include "ui/CardPainter.h"
#include "ui/LedMeters.h"
#include "ui/ModalTransitionHost.h"

#include <BinaryData.h>

#include <map>

namespace
{
// Renders every editor state with the real program, once for all tests here.
class EditorSnapshot : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return;

        folder = std::make_unique<juce::TemporaryFile> ("editor-snapshots");
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray { VARKO_GALLERY_EXE, "--editor-snapshot",
                                                        folder->getFile().getFullPathName() }));
        const auto finished = process.waitForProcessToFinish (120000);
        const auto output = process.readAllProcessOutput();
        ASSERT_TRUE (finished) << output;
        ASSERT_EQ (process.getExitCode(), 0u) << output;

        for (const auto& state : gallery::editorSnapshotStates())
            snapshots[state.name] = juce::ImageFileFormat::loadFrom (folder->getFile().getChildFile (state.name + ".png"));

        mainBackground = juce::ImageFileFormat::loadFrom (BinaryData::VARKO_BG_png, BinaryData::VARKO_BG_pngSize);
        vintageBackground = juce::ImageFileFormat::loadFrom (BinaryData::Varko_BG_MOD_png, BinaryData::Varko_BG_MOD_pngSize);
    }

    static void TearDownTestSuite()
    {
        snapshots.clear();
        mainBackground = vintageBackground = {};
        if (folder != nullptr)
            folder->getFile().deleteRecursively();
        folder.reset();
    }

    void SetUp() override { VARKO_REQUIRE_DISPLAY(); }

    static const juce::Image& snapshot (const juce::String& name)
    {
        auto& image = snapshots[name];
        EXPECT_TRUE (image.isValid()) << name;
        return image;
    }

    static juce::Colour pixel (const juce::String& name, juce::Point<int> p)
    {
        const auto& image = snapshot (name);
        return image.isValid() ? image.getPixelAt (p.x, p.y) : juce::Colour();
    }

    // What a background image drawn at half scale shows at a window pixel:
    // the mean of the 2 x 2 source pixels under it.
    static juce::Colour halfScale (const juce::Image& source, juce::Point<int> p)
    {
        float r = 0, g = 0, b = 0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
            {
                const auto c = source.getPixelAt (2 * p.x + dx, 2 * p.y + dy);
                r += c.getFloatRed() / 4;
                g += c.getFloatGreen() / 4;
                b += c.getFloatBlue() / 4;
            }
        return juce::Colour::fromFloatRGBA (r, g, b, 1.0f);
    }

    static inline std::unique_ptr<juce::TemporaryFile> folder;
    static inline std::map<juce::String, juce::Image> snapshots;
    static inline juce::Image mainBackground, vintageBackground;
};

using testing_support::expectNear;
using testing_support::over;
using testing_support::Rgb;
using testing_support::rgbOf;

// Places no control covers in any state: the window's margins.
const juce::Point<int> bareBackgroundPoints[] { { 10, 200 }, { 880, 360 }, { 450, 372 } };

// The middle of a panel card, clear of the panel's children: both shadow
// layers opaque, the default card gradient half way.
Rgb cardCentreOver (Rgb background)
{
    const auto style = makeDefaultCardStyle();
    auto c = over (juce::Colours::black, style.shadow1Colour.getFloatAlpha(), background);
    c = over (juce::Colours::black, style.shadow2Colour.getFloatAlpha(), c);
    const auto fill = style.fillTop.interpolatedWith (style.fillBottom, 0.5f);
    return over (fill.withAlpha (1.0f), fill.getFloatAlpha(), c);
}

TEST_F (EditorSnapshot, EveryStateHasTheWindowsFixedSize)
{
    for (const auto& state : gallery::editorSnapshotStates())
    {
        const auto& image = snapshot (state.name);
        EXPECT_EQ (image.getWidth(), 896) << state.name;
        EXPECT_EQ (image.getHeight(), 384) << state.name;
    }
}

TEST_F (EditorSnapshot, TheBackgroundFillsTheWindowAndTheVintageLayerReplacesIt)
{
    for (auto p : bareBackgroundPoints)
    {
        const auto where = "at " + p.toString();
        expectNear (pixel ("editor-default", p), rgbOf (halfScale (mainBackground, p)), 6.0, "default " + where);
        expectNear (pixel ("editor-vintage", p), rgbOf (halfScale (vintageBackground, p)), 6.0, "vintage " + where);
    }
}

TEST_F (EditorSnapshot, TheBypassVeilDarkensEverythingBelowTheHeader)
{
    for (auto p : bareBackgroundPoints)
        expectNear (pixel ("editor-bypassed", p), over (juce::Colours::black, 0.8, rgbOf (pixel ("editor-default", p))),
                    2.0, "veiled at " + p.toString());

    // The header row stays as it is: left of the logo's hit-box.
    for (auto p : { juce::Point<int> { 10, 30 }, juce::Point<int> { 880, 60 } })
        expectNear (pixel ("editor-bypassed", p), rgbOf (pixel ("editor-default", p)), 1.0, "header at " + p.toString());
}

// LED centres in the window, from the meters' own layout at their size there.
class MeterLeds
{
public:
    juce::Point<int> gainReduction (int column, int led) { return centre (grMeter, { 713, 116 }, column, led); }
    juce::Point<int> peak (int column, int led) { return centre (peakMeter, { 793, 116 }, column, led); }

private:
    static juce::Point<int> centre (LedBar& meter, juce::Point<int> origin, int column, int led)
    {
        meter.setSize (48, 192);
        return origin + meter.getLedBounds (column, led).getCentre().toInt();
    }

    VarkoAudioProcessor processor;
    GRLedBar grMeter { processor };
    PeakLedBar peakMeter { processor };
};

TEST_F (EditorSnapshot, MetersShowTheFedLevels)
{
    MeterLeds leds;
    const auto amber = juce::Colour (GRLedBar::amber);

    // Gain reduction -5 dB lights the top five LEDs of both columns.
    for (const auto* state : { "editor-default", "editor-vintage" })
        for (int column = 0; column < 2; ++column)
        {
            for (int led = 0; led < 5; ++led)
                EXPECT_EQ (pixel (state, leds.gainReduction (column, led)), amber) << state << " GR " << led;
            EXPECT_NE (pixel (state, leds.gainReduction (column, 6)), amber) << state;
        }

    // Peak -7 dBFS on the left lights LEDs 0 to 7, -10 dBFS on the right 0 to 6.
    EXPECT_EQ (pixel ("editor-default", leds.peak (0, 0)), juce::Colour (PeakLedBar::offWhite));
    EXPECT_EQ (pixel ("editor-default", leds.peak (0, 7)), juce::Colour (PeakLedBar::orange));
    EXPECT_EQ (pixel ("editor-default", leds.peak (1, 6)), juce::Colour (PeakLedBar::orange));
    EXPECT_NE (pixel ("editor-default", leds.peak (1, 7)), juce::Colour (PeakLedBar::orange));
    EXPECT_NE (pixel ("editor-default", leds.peak (0, 9)), juce::Colour (PeakLedBar::red));

    // Under the veil a lit LED keeps a fifth of its light.
    expectNear (pixel ("editor-bypassed", leds.gainReduction (0, 0)), over (juce::Colours::black, 0.8, rgbOf (amber)),
                2.0, "veiled LED");
}

struct PanelCase
{
    const char* state;
    juce::Rectangle<int> panel;
    juce::Point<int> clearSpot; // in panel coordinates
};

TEST_F (EditorSnapshot, OpenPanelsShowTheirCard)
{
    const PanelCase cases[] {
        { "editor-advanced", { 456, 72, 432, 240 }, { 200, 120 } },
        { "editor-voicing", { 456, 72, 432, 240 }, { 216, 120 } },
        { "editor-info", { 8, 72, 240, 288 }, { 120, 144 } },
    };

    for (const auto& c : cases)
    {
        const auto p = c.panel.getPosition() + c.clearSpot;
        expectNear (pixel (c.state, p), cardCentreOver (rgbOf (pixel ("editor-default", p))), 8.0, c.state);

        // Outside its card a panel leaves the window alone (its shadow aside).
        const auto outside = juce::Point<int> (c.panel.getX() < 400 ? 880 : 10, 200);
        expectNear (pixel (c.state, outside), rgbOf (pixel ("editor-default", outside)), 1.0,
                    juce::String (c.state) + " outside");
    }
}
// The menus and the save dialog are drawn inside the window: over their own
// area they replace what was there; the menus leave the rest as it was, the
// dialog's scrim darkens it.
TEST_F (EditorSnapshot, MenusAndTheSaveDialogShowOverTheWindow)
{
    struct Case
    {
        const char* state;
        juce::Point<int> inside; // on the menu or dialog, clear of text
        double scrimAlpha;
    };

    const Case cases[] {
        { "editor-preset-menu", { 630, 300 }, 0.0 },
        { "editor-slot-menu", { 750, 85 }, 0.0 },
        { "editor-save-dialog", { 450, 140 }, Orvane::ui::ModalTransitionHost::fullScrimOpacity },
    };

    for (const auto& c : cases)
    {
        const auto drawn = rgbOf (pixel (c.state, c.inside));
        const auto before = rgbOf (pixel ("editor-default", c.inside));
        EXPECT_GT (std::abs (drawn.r - before.r) + std::abs (drawn.g - before.g) + std::abs (drawn.b - before.b), 30.0)
            << c.state;

        for (auto p : bareBackgroundPoints)
            expectNear (pixel (c.state, p), over (juce::Colours::black, c.scrimAlpha, rgbOf (pixel ("editor-default", p))),
                        2.0, juce::String (c.state) + " at " + p.toString());
    }

    // The state menu's rows are the plain grey buttons.
    expectNear (pixel ("editor-slot-menu", { 750, 85 }), rgbOf (juce::Colour (0xFF383838)), 2.0, "state menu row");
}
} // namespace
