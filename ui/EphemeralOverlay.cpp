/*
 * Runs the overlay's fades as a small state machine driven by the timer. fadeIn, fadeOut and flash
 * set the mode, phase, start alpha and elapsed time, then startRunning shows the component and
 * starts the ticks. timerCallback turns elapsed time into an alpha until the fade ends; a held
 * fade-in stops the timer but stays visible, while a finished fade-out or last pulse hides the
 * component. paint fills with the tint alone, since the fade lives in the component's alpha.
 */
#include "ui/EphemeralOverlay.h"

#include "ui/RoundedShape.h"

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::setTintColour (juce::Colour colour)
{
    tint = colour;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void EphemeralOverlay::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    cornerRadii = { topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

void EphemeralOverlay::fadeIn (float alpha)
{
    // Asking again for the alpha already held or approached leaves the fade alone instead of
    // restarting its clock.
    if (isVisible() && fadeMode == FadeMode::FadeInHold && juce::exactlyEqual (targetAlpha, alpha))
        return;

    fadeMode = FadeMode::FadeInHold;
    fadeInMs = holdFadeMs;
    targetAlpha = juce::jlimit (0.0f, 1.0f, alpha);
    elapsedSeconds = 0.0f;
    phase = fadingIn;
    // Starting from the current alpha lets a fade-in that interrupts a fade-out continue without a
    // jump.
    startAlpha = getAlpha();
    startRunning();
}

void EphemeralOverlay::fadeOut()
{
    if (! isVisible() && getAlpha() <= 0.001f)
    {
        setAlpha (0.0f);
        return;
    }

    fadeMode = FadeMode::FadeOut;
    fadeOutMs = holdFadeMs;
    elapsedSeconds = 0.0f;
    phase = fadingOut;
    startAlpha = getAlpha();
    startRunning();
}

void EphemeralOverlay::flash (int newFadeInMs, int newFadeOutMs, float alpha, int pulses)
{
    fadeMode = FadeMode::Flash;
    fadeInMs = newFadeInMs;
    fadeOutMs = newFadeOutMs;
    targetAlpha = juce::jlimit (0.0f, 1.0f, alpha);
    startAlpha = 0.0f;
    elapsedSeconds = 0.0f;
    phase = fadingIn;
    pulsesLeft = pulses;
    setAlpha (0.0f);
    startRunning();
}

void EphemeralOverlay::startRunning()
{
    setVisible (true);
    toFront (false);
    startTimer (timerIntervalMs);
}

void EphemeralOverlay::applyAlpha (float alpha)
{
    // Component::setAlpha stores a byte and notifies only when that byte changes.
    setAlpha ((float) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)) / 255.0f);
    repaint();
}

void EphemeralOverlay::timerCallback()
{
    elapsedSeconds += tickSeconds;

    if (phase == fadingIn)
    {
        // At fadeInMs 250 the fifth tick gives 5/60 s over 0.25 s, so e is about 0.33; jmax keeps
        // a zero duration from dividing by zero.
        const auto e = juce::jlimit (0.0f, 1.0f, elapsedSeconds / ((float) juce::jmax (fadeInMs, 1) / 1000.0f));
        applyAlpha (startAlpha + (targetAlpha - startAlpha) * e);

        if (e >= 1.0f)
        {
            if (fadeMode == FadeMode::Flash)
            {
                // The fade-out scales down from startAlpha, so it has to take over the peak just
                // reached.
                startAlpha = targetAlpha;
                phase = fadingOut;
                elapsedSeconds = 0.0f;
            }
            else
            {
                stopTimer();
            }
        }
        return;
    }

    const auto e = juce::jlimit (0.0f, 1.0f, elapsedSeconds / ((float) juce::jmax (fadeOutMs, 1) / 1000.0f));
    applyAlpha ((1.0f - e) * startAlpha);

    if (e >= 1.0f)
    {
        // With pulses at 2, the first fade-out leaves 1 and starts another fade-in; the second
        // leaves 0 and hides the overlay.
        --pulsesLeft;

        if (fadeMode == FadeMode::Flash && pulsesLeft > 0)
        {
            elapsedSeconds = 0.0f;
            phase = fadingIn;
            startAlpha = 0.0f;
            applyAlpha (0.0f);
        }
        else
        {
            stopTimer();
            setVisible (false);
        }
    }
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (tint);

    const auto bounds = getLocalBounds().toFloat();

    if (std::all_of (cornerRadii.begin(), cornerRadii.end(), [] (float r) { return r <= 0.0f; }))
    {
        g.fillRect (bounds);
        return;
    }

    g.fillPath (pathCache.get (bounds, cornerRadii));
}
