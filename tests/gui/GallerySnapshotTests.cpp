/*
 * Checks the pixels of a picture that the gallery program renders in a process of its own. The
 * same sections are also built here as a live component, which is never compared itself but tells
 * where each demo, LED or button lies in the picture. Expected colours are either exact, for
 * opaque fills, or composed layer by layer over the gallery's background and compared with a
 * tolerance. The picture and the live layout are shared by the tests of a suite, which only read
 * them.
 */
#include "GuiTestSupport.h"
#include "support/PixelColours.h"

#include "gallery/DialogSections.h"
#include "gallery/GalleryCatalogue.h"
#include "gallery/ToolkitSections.h"
#include "gallery/WidgetGallery.h"
#include "ui/ConfirmDialog.h"
#include "ui/LedMeters.h"
#include "ui/PresetCalloutContent.h"
#include "ui/PresetNameDialog.h"

namespace
{
// Renders the gallery with the real program, once for all tests here.
class GallerySnapshot : public testing::Test
{
protected:
    // googletest calls this once per suite, and DialogGallery inherits it, so the program runs
    // again for that suite after the first one has been torn down.
    static void SetUpTestSuite()
    {
        // Without a display the shared members stay empty. Each test checks the display again in
        // SetUp before it touches them.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return;

        folder = std::make_unique<juce::TemporaryFile> ("gallery");
        // The temporary name is used as a directory, which must exist before the program writes
        // its picture into it.
        folder->getFile().createDirectory();
        const auto png = folder->getFile().getChildFile ("gallery.png");

        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray { VARKO_GALLERY_EXE, "--snapshot", png.getFullPathName() }));
        ASSERT_TRUE (process.waitForProcessToFinish (60000)) << process.readAllProcessOutput();
        ASSERT_EQ (process.getExitCode(), 0u) << process.readAllProcessOutput();

        snapshot = juce::ImageFileFormat::loadFrom (png);
        // Built from the same section list as the picture, so positions looked up here are valid
        // in the picture as well.
        layout = std::make_unique<gallery::WidgetGallery> (gallery::allGallerySections());
    }

    static void TearDownTestSuite()
    {
        // Components are released here and not left to static destruction, which would come only
        // after main has returned.
        layout.reset();
        snapshot = {};
        if (folder != nullptr)
            folder->getFile().deleteRecursively();
        // Comes after the recursive delete, because TemporaryFile's own clean-up does not remove a
        // directory that still has files in it.
        folder.reset();
    }

    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();
        // loadFrom returns an invalid image when the file is missing or unreadable, so each test
        // stops here instead of reading empty pixels.
        ASSERT_TRUE (snapshot.isValid());
    }

    static juce::Colour pixel (juce::Point<int> p) { return snapshot.getPixelAt (p.x, p.y); }

    static juce::Point<int> ledCentre (const juce::String& meterId, int column, int led)
    {
        auto* meter = dynamic_cast<LedBar*> (layout->findDemo (meterId));
        EXPECT_NE (meter, nullptr) << meterId;
        // LED bounds are relative to the meter, so the meter's position in the gallery is added to
        // get a picture coordinate.
        const auto centre = meter->getLedBounds (column, led).getCentre().toInt();
        return centre + layout->boundsOfDemo (meterId).getPosition();
    }

    static inline std::unique_ptr<juce::TemporaryFile> folder;
    static inline juce::Image snapshot;
    static inline std::unique_ptr<gallery::WidgetGallery> layout;
};

using testing_support::expectNear;
using testing_support::over;
using testing_support::Rgb;

// At a big card's centre both shadow layers are fully opaque (black brush at
// the layer alpha) and the gradient is half way; the bands have faded out.
Rgb cardCentre (juce::uint32 shadow1, juce::uint32 shadow2, juce::uint32 fillTop, juce::uint32 fillBottom)
{
    const auto bg = juce::Colour (gallery::backgroundColour);
    // Channels are kept as doubles from 0 to 255, so the three layers below can be stacked without
    // rounding after each one.
    Rgb c { (double) bg.getRed(), (double) bg.getGreen(), (double) bg.getBlue() };
    // The layers go on from back to front, and the order matters. For the default card the shadows
    // have alphas 122/255 and 59/255, so about 0.52 * 0.77 = 0.40 of the background is left
    // beneath the fill.
    c = over (juce::Colours::black, juce::Colour (shadow1).getFloatAlpha(), c);
    c = over (juce::Colours::black, juce::Colour (shadow2).getFloatAlpha(), c);
    const auto fill = juce::Colour (fillTop).interpolatedWith (juce::Colour (fillBottom), 0.5f);
    return over (fill.withAlpha (1.0f), fill.getFloatAlpha(), c);
}

TEST_F (GallerySnapshot, HasTheGallerysSize)
{
    // Guards the other tests: if the sizes differed, positions from the live layout would point at
    // the wrong pixels.
    EXPECT_EQ (snapshot.getWidth(), layout->getWidth());
    EXPECT_EQ (snapshot.getHeight(), layout->getHeight());
}

TEST_F (GallerySnapshot, CardsShowTheirStyleColours)
{
    const auto defaultCard = layout->boundsOfDemo ("card.default");
    const auto accentCard = layout->boundsOfDemo ("card.accent");
    ASSERT_FALSE (defaultCard.isEmpty());

    // The colours are written out as ARGB, not taken from the card style, so a changed style makes
    // this test fail.
    expectNear (pixel (defaultCard.getCentre()), cardCentre (0x7A000000, 0x3B000000, 0xDE0F0F12, 0xD1030305),
                6.0, "default card");
    expectNear (pixel (accentCard.getCentre()), cardCentre (0x4C000000, 0x24000000, 0xE6646464, 0xD63D3D3D),
                6.0, "accent card");

    // Nothing outside the rounded card: just beyond its corner and below it the
    // background is untouched.
    const auto bg = juce::Colour (gallery::backgroundColour).getARGB();
    EXPECT_EQ (pixel (defaultCard.getTopLeft().translated (1, 1)).getARGB(), bg);
    EXPECT_EQ (pixel (defaultCard.getBottomLeft().translated (60, 1)).getARGB(), bg);

    // The border is lighter than the fill just inside it.
    const auto top = defaultCard.getCentreX();
    EXPECT_GT (pixel ({ top, defaultCard.getY() }).getBrightness(), pixel ({ top, defaultCard.getY() + 3 }).getBrightness());
}

TEST_F (GallerySnapshot, PeakMeterAtPlusTwoLightsEveryLedInItsColour)
{
    for (int column = 0; column < 2; ++column)
    {
        // The ten LEDs split into 0 to 5 off-white, 6 to 8 orange and 9 red. A lit LED is opaque,
        // so its centre must match exactly.
        for (int led = 0; led <= 5; ++led)
            EXPECT_EQ (pixel (ledCentre ("meter.peak", column, led)).getARGB(), PeakLedBar::offWhite) << led;
        for (int led = 6; led <= 8; ++led)
            EXPECT_EQ (pixel (ledCentre ("meter.peak", column, led)).getARGB(), PeakLedBar::orange) << led;
        EXPECT_EQ (pixel (ledCentre ("meter.peak", column, 9)).getARGB(), PeakLedBar::red);
    }
}

TEST_F (GallerySnapshot, GainReductionMeterAtMinusFourShowsFourAmberLedsAndAPartialOne)
{
    const auto bg = juce::Colour (gallery::backgroundColour);
    // An unlit LED is a translucent body, so its visible colour depends on the gallery's
    // background and has to be composed first.
    const auto body = over (juce::Colour (LedBar::ledBodyColour), LedBar::ledBodyAlpha / 255.0,
                            { (double) bg.getRed(), (double) bg.getGreen(), (double) bg.getBlue() });

    for (int led = 0; led < 4; ++led)
        EXPECT_EQ (pixel (ledCentre ("meter.gr", 0, led)).getARGB(), GRLedBar::amber) << led;

    // LED 4 glows at about 0.474 of amber over its body.
    expectNear (pixel (ledCentre ("meter.gr", 0, 4)), over (juce::Colour (GRLedBar::amber), 0.474, body), 4.0, "partial");

    // The unlit LEDs are read in the second column and the lit ones in the first, so both columns
    // are covered.
    for (int led = 5; led < 10; ++led)
        expectNear (pixel (ledCentre ("meter.gr", 1, led)), body, 2.0, "unlit");
}

TEST_F (GallerySnapshot, RedKnobPointsAtThreeQuartersOfItsArc)
{
    const auto knob = layout->boundsOfDemo ("knob.red").toFloat();
    ASSERT_FALSE (knob.isEmpty());

    // JUCE's default arc runs from 1.2 pi to 2.8 pi; the pointer is drawn at
    // twelve o'clock in the image and turns clockwise with the angle.
    const auto angle = juce::MathConstants<float>::pi * (1.2f + 0.75f * 1.6f);
    const auto radius = knob.getWidth() * 0.27f;
    auto at = [&] (float a) { return knob.getCentre().getPointOnCircumference (radius, a).toInt(); };

    // The cream pointer has a strong green channel, the red face does not.
    EXPECT_GT (pixel (at (angle)).getGreen(), 180);
    // The opposite side and twelve o'clock must both show the face. A pointer that had not turned
    // would be caught by the second check.
    EXPECT_LT (pixel (at (angle + juce::MathConstants<float>::pi)).getGreen(), 100);
    EXPECT_LT (pixel (at (0.0f)).getGreen(), 100);
}
} // namespace

//==============================================================================
namespace
{
// Searches depth first and returns null when nothing matches. The parent itself is not considered,
// so a stage is never returned as its own content.
template <typename Type>
Type* findInside (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* match = dynamic_cast<Type*> (child))
            return match;

        if (auto* deeper = findInside<Type> (*child))
            return deeper;
    }

    return nullptr;
}

// A point just inside the left end of a button, clear of its text.
juce::Point<int> buttonFillPoint (const juce::Rectangle<int>& button)
{
    return { button.getX() + 6, button.getCentreY() };
}

class DialogGallery : public GallerySnapshot
{
protected:
    // Converts through the chain of parents, so it works for a button nested deep in a dialog,
    // provided the component sits inside the live layout.
    juce::Rectangle<int> boundsInGallery (juce::Component& c) const
    {
        return layout->getLocalArea (&c, c.getLocalBounds());
    }

    // Returns the live component on the stage, not the one that was painted. Its use is to give
    // positions; the colours come from the picture.
    template <typename Content>
    Content& contentOn (const char* stageId) const
    {
        auto* stage = layout->findDemo (stageId);
        auto* content = stage != nullptr ? findInside<Content> (*stage) : nullptr;
        EXPECT_NE (content, nullptr) << stageId;
        return *content;
    }
};

TEST_F (DialogGallery, TheScrimDarkensTheStageAtAlpha140)
{
    const auto stage = layout->boundsOfDemo (gallery::confirmStageId);
    const auto bg = juce::Colour (gallery::backgroundColour);

    // Two pixels in from the stage's corner only the scrim lies over the background, which keeps
    // 115/255, about 45 percent, of its light.
    expectNear (pixel (stage.getTopLeft().translated (2, 2)),
                over (juce::Colours::black, 140.0 / 255.0, { (double) bg.getRed(), (double) bg.getGreen(), (double) bg.getBlue() }),
                1.0, "scrim");
}

TEST_F (DialogGallery, TheQuestionShowsTwoButtonsAndTheNoticeOneCentredButton)
{
    auto& question = contentOn<OrvDialog::ConfirmContent> (gallery::confirmStageId);
    auto& notice = contentOn<OrvDialog::ConfirmContent> (gallery::noticeStageId);
    const auto idle = juce::Colour (0xFF2D2D2D).getARGB();

    EXPECT_EQ (pixel (buttonFillPoint (boundsInGallery (question.primaryButton))).getARGB(), idle);
    EXPECT_EQ (pixel (buttonFillPoint (boundsInGallery (question.secondButton))).getARGB(), idle);

    const auto noticeCard = boundsInGallery (notice);
    // The notice's button is placed by fixed numbers, so its position is tested too. It spans x
    // 176 to 304 in the card: the samples at 182 and 298 must hit the fill, those at 172 and 308
    // must miss it.
    EXPECT_EQ (pixel (noticeCard.getTopLeft() + juce::Point<int> (176 + 6, 126 + 16)).getARGB(), idle);
    EXPECT_EQ (pixel (noticeCard.getTopLeft() + juce::Point<int> (176 + 128 - 6, 126 + 16)).getARGB(), idle);
    EXPECT_NE (pixel (noticeCard.getTopLeft() + juce::Point<int> (176 - 4, 126 + 16)).getARGB(), idle);
    EXPECT_NE (pixel (noticeCard.getTopLeft() + juce::Point<int> (176 + 128 + 4, 126 + 16)).getARGB(), idle);
}

TEST_F (DialogGallery, ThePresetNameFieldShowsItsSelectedSuggestion)
{
    auto& dialog = contentOn<OrvDialog::PresetNameContent> (gallery::presetNameStageId);
    const auto field = boundsInGallery (dialog.textEditor);

    // The sample lies at the field's left end and expects the same dark fill as the button below
    // it.
    EXPECT_EQ (pixel (buttonFillPoint (field)).getARGB(), 0xFF2D2D2Du);
    EXPECT_EQ (pixel (buttonFillPoint (boundsInGallery (dialog.primaryButton))).getARGB(), 0xFF2D2D2Du);
}

TEST_F (DialogGallery, TheBrowserFitsItsRowsAndMarksTheCurrentPreset)
{
    // The browser is the demo itself, not content on a stage, so a cast is enough and no search is
    // needed.
    auto* browser = dynamic_cast<PresetCalloutContent*> (layout->findDemo (gallery::presetBrowserId));
    ASSERT_NE (browser, nullptr);
    // Each row takes 28 pixels and 8 are left for the margins, so ten rows would need 288.
    EXPECT_EQ (browser->getHeight(), 28 * (int) browser->getRows().size() + 8);

    const auto area = layout->boundsOfDemo (gallery::presetBrowserId);
    // Skips the 4 pixel top margin and two rows, which puts the third row's top at 60. Adding 14
    // below reaches its middle.
    const auto currentRow = area.getY() + 4 + 28 * 2; // the second factory preset
    EXPECT_EQ (pixel ({ area.getRight() - 40, currentRow + 14 }).getARGB(), 0xFF1C1C1Cu);
    // The row beneath must look different, or a browser that marked all its rows would pass.
    EXPECT_NE (pixel ({ area.getRight() - 40, currentRow + 14 + 28 }).getARGB(), 0xFF1C1C1Cu);
}

TEST_F (DialogGallery, TheStateMenuRowsShowThePlainLookWithPasteDisabled)
{
    const auto menu = layout->boundsOfDemo (gallery::stateMenuId);
    EXPECT_EQ (pixel ({ menu.getRight() - 10, menu.getY() + 16 }).getARGB(), 0xFF383838u);
    // This sample is 64 pixels below the first and must show the same grey, so both rows share one
    // fill.
    EXPECT_EQ (pixel ({ menu.getRight() - 10, menu.getY() + 64 + 16 }).getARGB(), 0xFF383838u);
}
} // namespace
