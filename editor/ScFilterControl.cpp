#include "editor/ScFilterControl.h"

#include "ui/AnimationClock.h"
#include "ui/FontMakers.h"
#include "ui/Smoothstep.h"

#include <cmath>

namespace
{
constexpr float cornerRadius = 12.0f;
constexpr float fontHeight = 15.0f;
constexpr float dragStepsPerPixel = 0.4f;
constexpr float fineDragStepsPerPixel = 0.2f;
constexpr int wheelSteps = 5;
constexpr int fineWheelSteps = 1;

float crossfadeAmount (double startMs)
{
    return Orvane::ui::smoothstep ((float) ((Orvane::ui::AnimationClock::hiResNowMs() - startMs)
                                            / ScFilterControl::crossfadeMs));
}
} // namespace

void ScFilterControl::configure (const juce::String& newName, float newMinimum, float newMaximum, float newStep,
                                 bool valuesAboveMaximumAreOff, bool textInKilohertz)
{
    name = newName;
    minimum = newMinimum;
    maximum = newMaximum;
    step = newStep;
    offAboveMaximum = valuesAboveMaximumAreOff;
    showKilohertz = textInKilohertz;
}

void ScFilterControl::setHooks (ValueGetter getter, ValueSetter setter, GestureHook begin, GestureHook end)
{
    getValue = std::move (getter);
    setValue = std::move (setter);
    beginGesture = std::move (begin);
    endGesture = std::move (end);

    setWantsKeyboardFocus (false);
    shownColour = fromColour = targetColour = colourForState();
    currentText = previousText = getValueText (readValue());
    startTimer (timerIntervalMs);
}

juce::String ScFilterControl::getValueText (float hz) const
{
    if (! isInRange (hz))
        return name + ": OFF";

    if (showKilohertz)
        return name + ": " + juce::String ((double) hz / 1000.0, 1) + "khz";

    return name + ": " + juce::String (juce::roundToInt (hz)) + "hz";
}

void ScFilterControl::setOff()
{
    if (setValue)
        setValue (0.0f);

    refreshVisualState();
    repaint();
}

void ScFilterControl::setValueSnapped (float hz)
{
    auto x = hz;

    if (offAboveMaximum ? x > maximum : x < minimum)
    {
        setOff();
        return;
    }

    x = offAboveMaximum ? juce::jmax (x, minimum) : juce::jmin (x, maximum);

    const auto steps = std::round ((x - minimum) / step);
    const auto snapped = juce::jlimit (minimum, maximum, minimum + steps * step);

    if (setValue)
        setValue (snapped);

    refreshVisualState();
    repaint();
}

// An edit that starts from OFF starts at the end of the range next to OFF.
float ScFilterControl::relativeEditBase (float hz) const
{
    if (isInRange (hz))
        return hz;

    return offAboveMaximum ? maximum : minimum;
}

juce::Colour ScFilterControl::colourForState() const
{
    const auto hovered = isMouseOverOrDragging();

    if (isInRange (readValue()))
        return juce::Colour (hovered ? onHoverColour : onColour);

    return juce::Colour (hovered ? offHoverColour : offColour);
}

void ScFilterControl::begin() const
{
    if (beginGesture)
        beginGesture();
}

void ScFilterControl::end() const
{
    if (endGesture)
        endGesture();
}

void ScFilterControl::refreshVisualState()
{
    advanceAnimations();

    const auto colour = colourForState();

    if (colour != targetColour)
    {
        fromColour = shownColour;
        targetColour = colour;
        colourFadeStartMs = Orvane::ui::AnimationClock::hiResNowMs();
        colourFading = true;
        repaint();
    }

    const auto text = getValueText (readValue());

    if (text != currentText)
    {
        previousText = currentText;
        currentText = text;
        textFadeProgress = 0.0f;
        textFadeStartMs = Orvane::ui::AnimationClock::hiResNowMs();
        textFading = true;
        repaint();
    }
}

void ScFilterControl::advanceAnimations()
{
    if (colourFading)
    {
        const auto s = crossfadeAmount (colourFadeStartMs);
        shownColour = fromColour.interpolatedWith (targetColour, s);

        if (s >= 1.0f)
        {
            colourFading = false;
            shownColour = targetColour;
        }
    }
    else
    {
        shownColour = targetColour;
    }

    if (! textFading)
    {
        textFadeProgress = 1.0f;
        return;
    }

    textFadeProgress = crossfadeAmount (textFadeStartMs);

    if (textFadeProgress >= 1.0f)
    {
        textFadeProgress = 1.0f;
        previousText.clear();
        textFading = false;
    }
}

void ScFilterControl::paint (juce::Graphics& g)
{
    refreshVisualState();
    advanceAnimations();

    const auto width = (float) getWidth(), height = (float) getHeight();
    g.setColour (shownColour);
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, width - 2.0f), juce::jmax (0.0f, height - 2.0f),
                            cornerRadius);

    g.setFont (makeMontserratMediumFont (fontHeight));
    const juce::Rectangle<int> textArea (3, 0, juce::jmax (0, getWidth() - 6), juce::jmax (0, getHeight()));
    const auto white = juce::Colours::white;

    if (textFading && previousText.isNotEmpty())
    {
        g.setColour (white.withAlpha (1.0f - textFadeProgress));
        g.drawText (previousText, textArea, juce::Justification::centred, true);
    }

    g.setColour (white.withAlpha (textFading ? textFadeProgress : 1.0f));
    g.drawText (currentText, textArea, juce::Justification::centred, true);
}

void ScFilterControl::mouseEnter (const juce::MouseEvent&)
{
    refreshVisualState();
}

void ScFilterControl::mouseExit (const juce::MouseEvent&)
{
    refreshVisualState();
}

void ScFilterControl::mouseDown (const juce::MouseEvent&)
{
    dragging = true;
    dragStartValue = readValue();
    begin();
    refreshVisualState();
}

// Right and up raise the frequency; Shift halves the speed.
void ScFilterControl::mouseDrag (const juce::MouseEvent& e)
{
    const auto offset = e.position - e.mouseDownPosition;
    const auto dx = juce::roundToInt (offset.x);
    const auto dy = juce::roundToInt (offset.y);
    const auto factor = e.mods.isShiftDown() ? fineDragStepsPerPixel : dragStepsPerPixel;

    setValueSnapped (relativeEditBase (dragStartValue) + (float) (dx - dy) * factor * step);
}

void ScFilterControl::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    end();
    refreshVisualState();
    repaint();
}

void ScFilterControl::mouseDoubleClick (const juce::MouseEvent&)
{
    begin();
    setOff();
    end();
}

// A purely horizontal scroll (vertical delta 0) counts as upward.
void ScFilterControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    begin();
    const auto steps = e.mods.isShiftDown() ? fineWheelSteps : wheelSteps;
    const auto direction = wheel.deltaY >= 0.0f ? 1.0f : -1.0f;
    setValueSnapped (relativeEditBase (readValue()) + direction * (float) steps * step);
    end();
}

void ScFilterControl::timerCallback()
{
    // Drag events repaint by themselves.
    if (! dragging)
        repaint();
}

void configureAsSideChainHighPass (ScFilterControl& strip)
{
    strip.configure ("SC HPF", 10.0f, 250.0f, 1.0f, false, false);
}

void configureAsSideChainLowPass (ScFilterControl& strip)
{
    strip.configure ("SC LPF", 1000.0f, 20000.0f, 100.0f, true, true);
}
