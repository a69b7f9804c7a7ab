/*
 * Builds the demo sections for cards, typefaces, buttons, overlays, knobs and meters. Each section
 * function returns a DemoPanel, which owns the widgets placed on it, keeps the look-and-feels made
 * for them and draws their captions. Hover effects, fades and meters are run to their resting
 * state during construction by calling timer callbacks by hand, so the first paint already shows
 * the final look. Knobs and meters borrow the look-and-feel and the processor in GalleryServices,
 * which must outlive the panels. The table at the end pairs each function with a title and the
 * height its panel gets.
 */
#include "gallery/ToolkitSections.h"

#include "core/VarkoAudioProcessor.h"
#include "ui/AnimationClock.h"
#include "ui/BarButton.h"
#include "ui/CardPainter.h"
#include "ui/EphemeralOverlay.h"
#include "ui/FontMakers.h"
#include "ui/InteractiveSlider.h"
#include "ui/LedMeters.h"
#include "ui/OrvKnobLookAndFeel.h"
#include "ui/OrvaneHitboxLNF.h"

namespace gallery
{
namespace
{
constexpr juce::uint32 captionColour = 0xFFE8E6E0;

// A section's content: owns its demo widgets and draws a caption under each.
class DemoPanel : public juce::Component
{
public:
    // Takes ownership of the widget and returns a reference, so the caller can go on configuring
    // it. The reference stays valid after the move because only the pointer changes hands, not the
    // widget. An empty caption draws nothing; without an id the widget cannot be looked up
    // individually through findDemo.
    template <typename WidgetType>
    WidgetType& add (std::unique_ptr<WidgetType> widget, juce::Rectangle<int> bounds, const juce::String& caption,
                     const juce::String& id = {})
    {
        auto& ref = *widget;
        ref.setBounds (bounds);
        if (id.isNotEmpty())
            ref.setComponentID (id);
        addAndMakeVisible (ref);
        captions.push_back ({ caption, bounds });
        owned.push_back (std::move (widget));
        return ref;
    }

    // Look-and-feels used by the panel's widgets; they outlive the widgets.
    template <typename LookAndFeelType>
    LookAndFeelType& own (std::unique_ptr<LookAndFeelType> lookAndFeel)
    {
        auto& ref = *lookAndFeel;
        lookAndFeels.push_back (std::move (lookAndFeel));
        return ref;
    }

    // Run in order before the captions, and beneath the widgets, since a component paints before
    // its children. They are called on each repaint, long after the section function has returned,
    // so they must capture by value.
    std::vector<std::function<void (juce::Graphics&)>> painters;

    void paint (juce::Graphics& g) override
    {
        for (auto& p : painters)
            p (g);

        g.setFont (makeMontserratLightFont (12.0f));
        g.setColour (juce::Colour (captionColour));
        // A caption reaches 10 px past its widget on both sides and ends 18 px below it, and the
        // section height has to leave room for that. A 160 px card at y 0 has its caption from 162
        // to 178, inside the 180 px of the Cards section.
        for (const auto& [text, area] : captions)
            g.drawFittedText (text, area.getX() - 10, area.getBottom() + 2, area.getWidth() + 20, 16,
                              juce::Justification::centredTop, 1);
    }

private:
    // Must stay declared before owned: members are destroyed in reverse order, so the widgets go
    // first and none is left pointing at a deleted look-and-feel.
    std::vector<std::unique_ptr<juce::LookAndFeel>> lookAndFeels;
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
};

// Paints one card and a line of text on it, as a dialog would.
class CardDemo : public juce::Component
{
public:
    CardDemo (CardStyle s, juce::String t)
        : style (std::move (s)), text (std::move (t))
    {
    }

    void paint (juce::Graphics& g) override
    {
        drawCard (g, getLocalBounds().toFloat(), style);
        g.setColour (juce::Colours::white);
        g.setFont (makeMontserratMediumFont (16.0f));
        g.drawText (text, getLocalBounds().reduced (16, 12), juce::Justification::topLeft, true);
    }

private:
    CardStyle style;
    juce::String text;
};

// An invisible hit-box button held at one glow level.
class GlowingHitbox : public juce::TextButton, public OrvaneHitboxLNF::HoverLevelSource
{
public:
    explicit GlowingHitbox (float glow) : level (glow) {}
    // A component keeps only a pointer to its look-and-feel, so the link is cut before the button
    // is torn down.
    ~GlowingHitbox() override { setLookAndFeel (nullptr); }
    // Fixed at construction and independent of the mouse, so a snapshot shows the same glow
    // wherever the pointer is.
    float getHoverLevel() const override { return level; }

private:
    float level;
};

// Holds a button at the end of its hover animation.
void settleHover (BarButton& button, float amount)
{
    Orvane::ui::ManualAnimationClock clock;
    button.animateHover (amount);
    // The clock moves on only after animateHover has started the animation, and by its whole
    // duration, so the single timerCallback below lands on the end state without waiting for real
    // time to pass.
    clock.advance (BarButton::animationMs);
    button.timerCallback();
}

std::unique_ptr<BarButton> makeButton (const juce::String& text, float fontSize = 15.0f)
{
    auto b = std::make_unique<BarButton> (text, makeMontserratMediumFont (fontSize));
    // A default that callers may override afterwards, as the A/B pair and the state-menu row do.
    b->setCornerRadius (12.0f);
    return b;
}

std::unique_ptr<juce::Component> makeCardsSection (GalleryServices&)
{
    auto panel = std::make_unique<DemoPanel>();
    auto dialog = makeDefaultCardStyle();
    // Only this local style is changed. CardDemo keeps its own copy, and the third card below
    // calls makeDefaultCardStyle again to show the style with its radius untouched.
    dialog.cornerRadius = 12.0f;
    auto accent = makeAccentCardStyle (juce::Colour (0xFF4C4C4C));
    accent.cornerRadius = 12.0f;

    panel->add (std::make_unique<CardDemo> (dialog, "Default card (dialogs, panels)"), { 0, 0, 300, 160 },
                "makeDefaultCardStyle, corner 12", "card.default");
    panel->add (std::make_unique<CardDemo> (accent, "Accent card (preset browser)"), { 330, 0, 300, 160 },
                "makeAccentCardStyle (0xFF4C4C4C), corner 12", "card.accent");
    panel->add (std::make_unique<CardDemo> (makeDefaultCardStyle(), "Corner 18"), { 660, 0, 300, 160 },
                "makeDefaultCardStyle, corner 18", "card.round18");
    return panel;
}

std::unique_ptr<juce::Component> makeTypefaceSection (GalleryServices&)
{
    auto panel = std::make_unique<DemoPanel>();
    struct Sample
    {
        juce::Font font;
        juce::String text;
    };
    const std::vector<Sample> samples {
        { makeMontserratMediumFont (18.0f), "Montserrat Medium 18: Character compressor, 4.00:1" },
        { makeMontserratLightFont (18.0f), "Montserrat Light 18: Input, Output, Attack 5.00 ms" },
        { makeMontserratBoldFont (18.0f), "Montserrat Bold 18: Orvane  |  Save Preset" },
        { makeJostFont (26.0f), "VARKO  -12.50 dB" },
    };

    // The samples are captured by value because the painter outlives this function; a reference
    // would dangle at the first paint.
    panel->painters.push_back ([samples] (juce::Graphics& g)
    {
        int y = 0;
        for (const auto& s : samples)
        {
            g.setFont (s.font);
            g.setColour (juce::Colours::white);
            // Each line takes the font height plus 6, and the next starts 2 px lower. With font
            // heights of 18, 18, 18 and 26 the lines start at 0, 26, 52 and 78, and the last ends
            // at 78 + 32 = 110, the height given to the Typefaces section.
            const int h = juce::roundToInt (s.font.getHeight()) + 6;
            g.drawText (s.text, 0, y, 960, h, juce::Justification::centredLeft, false);
            y += h + 2;
        }
    });
    return panel;
}

std::unique_ptr<juce::Component> makeButtonSection (GalleryServices&)
{
    auto panel = std::make_unique<DemoPanel>();
    const int w = 110, h = 32, step = 122;
    int column = 0;
    // Hands out cells from left to right, moving the column on with each call: the third call for
    // row 0 gives x = 2 * 122 = 244. Rows are 58 px apart, which leaves 26 px under a 32 px button
    // for its caption.
    auto next = [&] (int row) { return juce::Rectangle<int> (column++ * step, row * 58, w, h); };

    // Row 0: the plain grey look and the header buttons.
    panel->add (makeButton ("PLAIN"), next (0), "plain, idle");
    settleHover (panel->add (makeButton ("PLAIN"), next (0), "plain, hover"), 1.0f);
    {
        auto& b = panel->add (makeButton ("BYP", 18.0f), next (0), "plain, on");
        b.setToggleState (true, juce::dontSendNotification);
    }
    {
        // Placed by hand from here to the end of the row, as the widths differ. 366 is 3 * 122,
        // where the next cell would start, and 366 + 55 = 421 makes A and B touch like one split
        // button.
        auto& a = panel->add (makeButton ("A", 18.0f), { 366, 0, 55, h }, "A, selected");
        a.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
        a.setSelected (true);
        auto& b = panel->add (makeButton ("B", 18.0f), { 421, 0, 55, h }, "slot B");
        b.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f);
    }
    {
        auto& row = panel->add (makeButton ("Copy state with a long name", 18.0f), { 500, 0, 232, h },
                                "state-menu row, inset 16");
        row.setCornerRadius (0.0f);
        row.lightText = true;
        row.justification = juce::Justification::centredLeft;
        row.textInset = 16;
    }
    {
        auto& b = panel->add (makeButton ("DISABLED"), { 756, 0, w, h }, "plain, disabled");
        b.setEnabled (false);
    }

    // Row 1: the panel look with its roles.
    column = 0;
    // Returns the button so that each call below can add its own role, toggle state or hover. It
    // always places in row 1, and relies on column having been reset just before.
    auto panelButton = [&] (const juce::String& text, const juce::String& caption) -> BarButton&
    {
        auto& b = panel->add (makeButton (text), next (1), caption);
        b.panelStyle = true;
        return b;
    };
    panelButton ("TRAFO IN", "panel, off");
    panelButton ("TRAFO OUT", "panel, on").setToggleState (true, juce::dontSendNotification);
    settleHover (panelButton ("STEREO", "panel, hover"), 1.0f);
    {
        auto& b = panelButton ("CLIP", "clip, mode 1");
        // Role and mode travel as named properties rather than through BarButton methods, so a
        // mistyped key compiles without complaint.
        b.getProperties().set ("role", "clip");
        b.getProperties().set ("modeIndex", 1);
        auto& c = panelButton ("CLEAN", "clean, mode 2");
        c.getProperties().set ("role", "clean");
        c.getProperties().set ("modeIndex", 2);
    }
    {
        auto& b = panelButton ("MANUAL", "manual, on");
        b.getProperties().set ("role", "manual");
        b.lightText = true;
        b.setToggleState (true, juce::dontSendNotification);
    }
    {
        auto& b = panelButton ("DUAL MONO", "panel, disabled");
        b.setEnabled (false);
    }
    {
        auto& b = panelButton ("A very long preset name", "preset display");
        b.getProperties().set ("isPresetDisplay", true);
        b.setEnabled (false);
    }

    // Row 2: dialog buttons.
    column = 0;
    for (auto hovered : { false, true })
    {
        auto& b = panel->add (makeButton (hovered ? "CANCEL" : "OK", 16.0f), next (2),
                              hovered ? "dialog, hover" : "dialog, idle");
        // At 128 px the button is wider than the 122 px step, so the increment below skips one
        // more column: OK spans 0 to 128 and CANCEL starts at 2 * 122 = 244.
        b.setBounds (b.getBounds().withWidth (128));
        ++column;
        b.panelStyle = true;
        b.accentHover = true;
        b.lightText = true;
        if (hovered)
            settleHover (b, 1.0f);
    }
    return panel;
}

std::unique_ptr<juce::Component> makeOverlaySection (GalleryServices&)
{
    auto panel = std::make_unique<DemoPanel>();
    auto& flashed = panel->add (makeButton ("FLASHED"), { 0, 0, 110, 32 }, "flash overlay at 0.4");

    auto overlay = std::make_unique<EphemeralOverlay>();
    overlay->setBounds (flashed.getBounds());
    overlay->setCornerRadius (12.0f);
    overlay->setTintColour (juce::Colours::white);
    // Taken before the move below empties the pointer; the fade still has to be driven through it.
    auto& o = *overlay;
    // Added after the button, because later children lie in front of earlier ones. The overlay
    // needs no caption of its own, as the button already has one.
    panel->add (std::move (overlay), flashed.getBounds(), {});
    o.fadeIn (0.4f);
    // Steps the fade by hand until the overlay stops its own timer. The loop ends only because of
    // that, so timerCallback has to stop the timer once the target level is reached.
    while (o.isTimerRunning())
        o.timerCallback();

    auto veil = std::make_unique<EphemeralOverlay>();
    veil->setCornerRadius (0.0f);
    veil->setTintColour (juce::Colour (0xFF000000));
    auto& v = *veil;
    auto& under = panel->add (makeButton ("BYPASSED"), { 140, 0, 110, 32 }, "bypass veil 0.6");
    // Grown by 4 px so that the veil also covers the button's edges: x 140 to 250 becomes 136 to
    // 254.
    panel->add (std::move (veil), under.getBounds().expanded (4), {});
    v.fadeIn (0.6f);
    while (v.isTimerRunning())
        v.timerCallback();

    // Handed to the panel because both hit-boxes keep using it after this function returns.
    auto& hitboxLookAndFeel = panel->own (std::make_unique<OrvaneHitboxLNF>());
    panel->add (std::make_unique<GlowingHitbox> (0.0f), { 280, 0, 128, 40 }, "hit-box, idle").setLookAndFeel (&hitboxLookAndFeel);
    panel->add (std::make_unique<GlowingHitbox> (1.0f), { 420, 0, 128, 40 }, "hit-box, glowing").setLookAndFeel (&hitboxLookAndFeel);
    return panel;
}

// Makes a rotary knob with a continuous range of 0 to 10, so a value of 7.5 sits at 0.75 of the
// travel, the figure its caption shows.
std::unique_ptr<InteractiveSlider> makeKnob (GalleryServices& services, const juce::String& type, double value)
{
    auto knob = std::make_unique<InteractiveSlider>();
    // Borrowed from the gallery, not owned by the panel, so the knobs must be destroyed before the
    // gallery's look-and-feel.
    knob->setLookAndFeel (&services.knobLookAndFeel);
    knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->setRange (0.0, 10.0, 0.0);
    knob->setValue (value, juce::dontSendNotification);
    knob->getProperties().set ("knob_type", type);
    knob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    return knob;
}

std::unique_ptr<juce::Component> makeKnobSection (GalleryServices& services)
{
    auto panel = std::make_unique<DemoPanel>();
    panel->add (makeKnob (services, "red", 7.5), { 0, 0, 140, 140 }, "red, 0.75", "knob.red");
    panel->add (makeKnob (services, "orange", 0.0), { 170, 20, 100, 100 }, "orange, 0", "knob.orange");
    {
        auto& knob = panel->add (makeKnob (services, "black", 5.0), { 300, 20, 100, 100 }, "black, value text",
                                 "knob.black");
        knob.valueTextJost = true;
        knob.revealValueText();
    }
    {
        auto& fader = panel->add (makeKnob (services, "slider", 3.0), { 440, 0, 60, 140 }, "fader, 0.3", "fader");
        // Replaces the rotary style set by makeKnob; the range, value and look-and-feel stay as
        // they were.
        fader.setSliderStyle (juce::Slider::LinearVertical);
    }
    panel->add (makeKnob (services, "green", 4.0), { 540, 20, 100, 100 }, "no knob image (V4)", "knob.plain");
    return panel;
}

template <typename Meter>
Meter& addMeter (DemoPanel& panel, GalleryServices& services, juce::Rectangle<int> bounds, const juce::String& caption,
                 const juce::String& id)
{
    auto& meter = panel.add (std::make_unique<Meter> (services.processor), bounds, caption, id);
    // Bring the LEDs to rest on the fed values.
    for (int i = 0; i < 80; ++i)
    {
        // Only the counter is raised here, so that each step follows a new update. The levels must
        // already be in the feed, which holds because WidgetGallery publishes them before it
        // creates any section.
        services.processor.meterFeed.meterUpdateCount.fetch_add (1);
        meter.timerCallback();
    }
    return meter;
}

std::unique_ptr<juce::Component> makeMeterSection (GalleryServices& services)
{
    auto panel = std::make_unique<DemoPanel>();
    addMeter<GRLedBar> (*panel, services, { 0, 0, 44, 186 }, "GR -4 dB", "meter.gr");
    addMeter<PeakLedBar> (*panel, services, { 90, 0, 44, 186 }, "peak +2 dBFS", "meter.peak");
    addMeter<PeakLedBar> (*panel, services, { 180, 40, 44, 120 }, "peak, small", "meter.peak.small");
    return panel;
}
} // namespace

SectionList makeToolkitSections()
{
    // Each height has to cover the lowest widget plus 18 px for its caption. The tallest meter is
    // 186 px, so its caption ends at 204, inside the 206 px of its section.
    return {
        { "Cards", 180, makeCardsSection },
        { "Typefaces", 110, makeTypefaceSection },
        { "BarButton", 170, makeButtonSection },
        { "Overlays and hit-box", 62, makeOverlaySection },
        { "Knobs and fader (OrvKnobLookAndFeel)", 160, makeKnobSection },
        { "LED meters", 206, makeMeterSection },
    };
}
} // namespace gallery
