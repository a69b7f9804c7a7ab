/*
 * Tests how modal hosts fade their content and share one scrim, the dark layer behind them. Time
 * comes from a manual clock: advance() moves it and then ticks the running hosts, so each fade can
 * be checked at an exact moment. Hosts are siblings in one parent; opening one takes the scrim
 * from the current holder, and closing it hands the scrim to a sibling that is still open.
 */
#include "ui/AnimationClock.h"
#include "ui/ModalTransitionHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orvane::ui::ModalTransitionHost;

// A component keeps its alpha in 8 bits.
constexpr float componentAlphaStep = 1.0f / 255.0f;

// Counts calls of a completion and notices when it is destroyed uncalled.
struct CompletionProbe
{
    std::function<void()> make()
    {
        auto token = std::make_shared<int> (0);
        alive = token;
        // The callback holds the only lasting reference to the token, so the weak pointer expires
        // once the last copy of the callback is gone, whether or not it was called.
        return [this, token] { ++calls; };
    }

    bool destroyed() const { return alive.expired(); }

    int calls = 0;
    std::weak_ptr<int> alive;
};

class ModalTransitionHostTest : public testing::Test
{
protected:
    ModalTransitionHostTest() { parent.setSize (400, 300); }

    ModalTransitionHost& addHost (bool withContent = true)
    {
        auto content = withContent ? std::make_unique<juce::Component>() : nullptr;
        hosts.push_back (std::make_unique<ModalTransitionHost> (std::move (content)));
        auto& host = *hosts.back();
        parent.addAndMakeVisible (host);
        host.setBounds (parent.getLocalBounds());
        return host;
    }

    void advance (int milliseconds)
    {
        clock.advance (milliseconds);

        // Hosts whose timer has stopped are skipped, as a real timer would do. A completion must
        // not add or remove hosts here, because the loop is still walking the vector.
        for (auto& host : hosts)
            if (host != nullptr && host->isTimerRunning())
                host->timerCallback();
    }

    static juce::uint8 paintedScrimAlpha (ModalTransitionHost& host)
    {
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        // Shrinks the host for good, so call this after any check that needs its full size.
        // Calling paint() directly draws the host without its content.
        host.setBounds (0, 0, 4, 4);
        {
            juce::Graphics g (image);
            host.paint (g);
        }
        return image.getPixelAt (1, 1).getAlpha();
    }

    // Declared first and so destroyed last, after the hosts and their parent.
    Orvane::ui::ManualAnimationClock clock;
    juce::Component parent;
    std::vector<std::unique_ptr<ModalTransitionHost>> hosts;
};

TEST_F (ModalTransitionHostTest, StartsTransparentAndFadesContentAndScrimInOverAQuarterSecond)
{
    auto& host = addHost();
    EXPECT_FLOAT_EQ (host.getContent()->getAlpha(), 0.0f);
    EXPECT_TRUE (host.getWantsKeyboardFocus());
    EXPECT_FALSE (host.isOpaque());

    host.open();
    advance (125);
    EXPECT_NEAR (host.getContent()->getAlpha(), 0.5f, componentAlphaStep);
    EXPECT_NEAR (host.getScrimLevel(), 0.5f, 1e-6f);

    advance (50); // t = 0.7
    // 175 of 250 ms is t = 0.7, and the easing (3 - 2t) * t² gives 1.6 * 0.49 = 0.784.
    EXPECT_NEAR (host.getScrimLevel(), (3.0f - 1.4f) * 0.49f, 1e-5f);

    advance (1000); // a late tick jumps to the end
    EXPECT_FLOAT_EQ (host.getContent()->getAlpha(), 1.0f);
    EXPECT_FALSE (host.isTimerRunning());
}

TEST_F (ModalTransitionHostTest, FullScrimIsBlackAtAlpha140AndNothingWithoutTheScrim)
{
    auto& host = addHost();
    EXPECT_EQ (paintedScrimAlpha (host), 0);

    host.open();
    advance (250);
    EXPECT_EQ (paintedScrimAlpha (host), 140);
}

TEST_F (ModalTransitionHostTest, CloseFadesOutFromWhereTheOpeningGotAndCompletesOnce)
{
    auto& host = addHost();
    host.open();
    advance (125);

    CompletionProbe first, second;
    host.close (first.make());
    EXPECT_FALSE (host.getContent()->isEnabled());

    // A second close while the first is still fading is refused: its completion is destroyed at
    // once and the first one stays in charge.
    host.close (second.make());
    EXPECT_TRUE (second.destroyed());
    EXPECT_EQ (second.calls, 0);

    advance (125);
    // The fade starts at the 0.5 reached so far but still takes the full 250 ms, so half way
    // through it 0.5 * 0.5 = 0.25 is left.
    EXPECT_NEAR (host.getContent()->getAlpha(), 0.25f, componentAlphaStep);
    EXPECT_NEAR (host.getScrimLevel(), 0.25f, componentAlphaStep);
    EXPECT_EQ (first.calls, 0);

    advance (125);
    EXPECT_EQ (first.calls, 1);
    EXPECT_TRUE (first.destroyed());
    EXPECT_FLOAT_EQ (host.getScrimLevel(), 0.0f);

    advance (250);
    EXPECT_EQ (first.calls, 1);
}

TEST_F (ModalTransitionHostTest, AHostWithoutContentFadesOnlyTheScrim)
{
    auto& host = addHost (false);
    host.open();
    advance (250);

    CompletionProbe done;
    host.close (done.make());
    advance (250);
    EXPECT_EQ (done.calls, 1);
    EXPECT_FLOAT_EQ (host.getScrimLevel(), 0.0f);
}

TEST_F (ModalTransitionHostTest, DeletingAHostDuringTheFadeDestroysItsCompletionUncalled)
{
    auto& host = addHost();
    host.open();
    CompletionProbe done;
    host.close (done.make());
    advance (100);

    // Deleting the host takes its pending completion with it, so the callback cannot run for a
    // dialog that no longer exists.
    hosts.clear();
    EXPECT_TRUE (done.destroyed());
    EXPECT_EQ (done.calls, 0);
}

TEST_F (ModalTransitionHostTest, ASecondHostTakesTheScrimAndHandsItBackOnClose)
{
    auto& a = addHost();
    a.open();
    advance (250);

    auto& b = addHost();
    b.open();
    EXPECT_FALSE (a.isHoldingScrim());
    EXPECT_TRUE (b.isHoldingScrim());
    EXPECT_FLOAT_EQ (b.getScrimLevel(), 1.0f);

    advance (100);
    EXPECT_FLOAT_EQ (b.getScrimLevel(), 1.0f); // constant darkening while B's content fades in

    // The scrim goes back when the closing starts, not when it ends, so the background stays
    // evenly dark while B's content fades out.
    b.close ({});
    EXPECT_TRUE (a.isHoldingScrim());
    EXPECT_FALSE (b.isHoldingScrim());
    EXPECT_FLOAT_EQ (a.getScrimLevel(), 1.0f);

    advance (250);
    EXPECT_FLOAT_EQ (a.getScrimLevel(), 1.0f);
    EXPECT_EQ (paintedScrimAlpha (b), 0);

    a.close ({});
    advance (250);
    // No open sibling is left to take the scrim, so A keeps it and fades it out itself.
    EXPECT_TRUE (a.isHoldingScrim());
    EXPECT_FLOAT_EQ (a.getScrimLevel(), 0.0f);
}

TEST_F (ModalTransitionHostTest, QuickSecondOpenContinuesFromThePartialScrim)
{
    auto& a = addHost();
    a.open();
    advance (125);

    auto& b = addHost();
    b.open();
    EXPECT_NEAR (b.getScrimLevel(), 0.5f, 1e-6f);

    advance (125);
    // B inherits 0.5 and fades to 1 over its own 250 ms, so half way it shows 0.5 + 0.5 * 0.5 =
    // 0.75.
    EXPECT_NEAR (b.getScrimLevel(), 0.75f, 1e-6f);
    advance (125);
    EXPECT_FLOAT_EQ (b.getScrimLevel(), 1.0f);
}

TEST_F (ModalTransitionHostTest, AClosingSiblingIsPassedOverWhenTheScrimIsHandedOn)
{
    auto& a = addHost();
    a.open();
    auto& b = addHost();
    b.open();
    advance (250);

    auto& c = addHost();
    c.open();
    advance (250);

    // B is not holding the scrim, so closing it moves nothing. When C closes next, B is still
    // among the siblings but fading out, and the scrim must go past it to A.
    b.close ({});
    c.close ({});
    EXPECT_TRUE (a.isHoldingScrim());
    EXPECT_FALSE (b.isHoldingScrim());
    EXPECT_FALSE (c.isHoldingScrim());
}
} // namespace
