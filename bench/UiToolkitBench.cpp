// Paint costs of the UI toolkit: a cached card, a card whose shadows must be
// rendered first, the blur on its own, and one LED meter tick.

#include "core/VarkoAudioProcessor.h"
#include "ui/CardPainter.h"
#include "ui/LedMeters.h"

#include <benchmark/benchmark.h>

namespace
{
juce::ScopedJuceInitialiser_GUI& juce()
{
    static juce::ScopedJuceInitialiser_GUI init;
    return init;
}

void drawCachedCard (benchmark::State& state)
{
    juce();
    juce::Image image (juce::Image::ARGB, 420, 300, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    auto style = makeDefaultCardStyle();
    style.cornerRadius = 12.0f;
    drawCard (g, { 0, 0, 420, 300 }, style); // fills the cache

    for (auto _ : state)
        drawCard (g, { 0, 0, 420, 300 }, style);
}
BENCHMARK (drawCachedCard)->Unit (benchmark::kMicrosecond);

// A card of a new size each time: both shadow layers are blurred first.
void drawCardOfNewSize (benchmark::State& state)
{
    juce();
    juce::Image image (juce::Image::ARGB, 520, 400, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto style = makeDefaultCardStyle();
    int width = 300;
    const auto before = getShadowCacheSize();

    for (auto _ : state)
        drawCard (g, { 0, 0, (float) (width++ % 200 + 300), 300 }, style);

    const auto entries = getShadowCacheSize() - before;
    state.counters["cacheEntries"] = (double) entries;
    // Memory held per distinct card size: its two cached ARGB shadow images.
    auto bytesOf = [&] (juce::Colour c, int r, float spread)
    {
        const auto& image = getShadowImage (juce::roundToInt (400 + 2 * spread), juce::roundToInt (300 + 2 * spread),
                                            style.cornerRadius, c, r);
        return 4.0 * image.getWidth() * image.getHeight();
    };
    state.counters["bytesPer400x300Card"] = bytesOf (style.shadow1Colour, style.shadow1Radius, style.shadow1Spread)
                                          + bytesOf (style.shadow2Colour, style.shadow2Radius, style.shadow2Spread);
}
BENCHMARK (drawCardOfNewSize)->Unit (benchmark::kMillisecond)->Iterations (200);

void stackBlurOnly (benchmark::State& state)
{
    juce();
    const auto radius = (int) state.range (0);
    juce::Image image (juce::Image::ARGB, 420 + 4 * radius, 260 + 4 * radius, true, juce::SoftwareImageType());
    image.clear ({ 2 * radius, 2 * radius, 420, 260 }, juce::Colours::black);

    for (auto _ : state)
        stackBlur (image, radius);

    state.SetItemsProcessed (state.iterations() * image.getWidth() * image.getHeight());
}
BENCHMARK (stackBlurOnly)->Arg (2)->Arg (32)->Arg (52)->Arg (254)->Unit (benchmark::kMillisecond);

void ledMeterTick (benchmark::State& state)
{
    juce();
    VarkoAudioProcessor processor;
    PeakLedBar meter (processor);
    meter.setSize (44, 186);
    float level = -30.0f;

    for (auto _ : state)
    {
        processor.meterFeed.peakLevelDb[0].store (level);
        processor.meterFeed.meterUpdateCount.fetch_add (1);
        meter.timerCallback();
        level = level > 0.0f ? -30.0f : level + 0.7f;
    }
}
BENCHMARK (ledMeterTick)->Unit (benchmark::kNanosecond);
} // namespace

BENCHMARK_MAIN();
