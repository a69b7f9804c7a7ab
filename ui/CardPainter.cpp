/*
 * Paints a translucent rounded card and the blurred shadow images beneath it. drawCard clips to
 * the card shape, then builds it from the bottom up: two shadow layers, fill, sheen, shade and
 * border. A shadow layer becomes a whole-pixel shape size and position, and getShadowImage looks
 * that size up in a process-wide map or has renderShadowImage fill a rounded rectangle and blur
 * it. The blur runs over rows and then columns with integer arithmetic. The map has no lock, so
 * calls that reach it must not overlap between threads.
 */
#include "ui/CardPainter.h"

#include <array>
#include <map>
#include <tuple>

namespace
{
constexpr int minimumBlurRadius = 2;
// The largest index of the 255-entry blur tables; the scratch stack in stackBlur is sized from it
// as well.
constexpr int maximumBlurRadius = 254;

struct ShadowKey
{
    // Whatever changes the pixels of a shadow image belongs in this key. The corner radius is held
    // as an integer so that comparisons are exact: 18.0 becomes 1800, and radii that round to the
    // same hundredth share one image.
    juce::int32 width, height, cornerRadiusHundredths, blurRadius, argb;

    bool operator< (const ShadowKey& other) const
    {
        return std::tie (width, height, cornerRadiusHundredths, blurRadius, argb)
             < std::tie (other.width, other.height, other.cornerRadiusHundredths, other.blurRadius, other.argb);
    }
};

// Entries are added and never removed. A std::map does not move its elements on insertion, which
// is what keeps the references returned by getShadowImage valid.
std::map<ShadowKey, juce::Image>& shadowCache()
{
    static std::map<ShadowKey, juce::Image> cache;
    return cache;
}

// The standard Stack Blur tables: for radius r, (sum * mul) >> shr divides the
// stack sum by its weight (r + 1)^2; shr = 9 + floor(log2((r + 1)^2)) and mul is
// 2^shr / (r + 1)^2 rounded up, which keeps mul within 257..512.
struct StackBlurTables
{
    std::array<juce::uint16, 255> mul {};
    std::array<juce::uint8, 255> shr {};

    constexpr StackBlurTables()
    {
        for (int r = 0; r < 255; ++r)
        {
            const auto weight = (juce::uint32) ((r + 1) * (r + 1));
            int log2 = 0;
            // Finds floor(log2(weight)): for r = 2 the weight is 9, 9 >> 3 is 1 and 9 >> 4 is 0,
            // so log2 ends at 3 and the shift is 12.
            while ((weight >> (log2 + 1)) != 0)
                ++log2;

            const int shift = 9 + log2;
            const auto power = (juce::uint32) 1 << shift;
            shr[(size_t) r] = (juce::uint8) shift;
            // Rounding up keeps flat areas at their value. For r = 2, 4096 / 9 gives 456; a flat
            // 255 has the sum 2295, and (2295 * 456) >> 12 is 255, while 455 would give 254. The
            // excess is too small to push a result past 255.
            mul[(size_t) r] = (juce::uint16) (power / weight + (power % weight != 0 ? 1 : 0));
        }
    }
};

// Evaluated at compile time, so the asserts below stop the build if a change to the formula alters
// one of these entries.
constexpr StackBlurTables stackBlurTables;
static_assert (stackBlurTables.mul[2] == 456 && stackBlurTables.shr[2] == 12);
static_assert (stackBlurTables.mul[22] == 496 && stackBlurTables.shr[22] == 18);
static_assert (stackBlurTables.mul[89] == 259 && stackBlurTables.shr[89] == 21);
static_assert (stackBlurTables.mul[254] == 259 && stackBlurTables.shr[254] == 24);

constexpr int maxChannels = 4;

// Blurs one line of pixels (a row or a column) with the sliding stack.
// Pixels beyond either end repeat the end pixel.
void stackBlurLine (juce::uint8* line, int length, int step, int channels, int radius, juce::uint8* stack)
{
    // The stack is a ring of 2 * radius + 1 pixels centred on the output pixel, weighted 1, 2, up
    // to radius + 1 and back down to 1.
    const int div = 2 * radius + 1;
    const auto mul = (juce::uint64) stackBlurTables.mul[(size_t) radius];
    const auto shr = stackBlurTables.shr[(size_t) radius];
    const int last = length - 1;

    // sum is the weighted total of the ring. sumOut is the plain total of the centre and the older
    // half, whose weights drop by one at the next step; sumIn is that of the newer half, whose
    // weights rise by one.
    juce::uint32 sum[maxChannels] {}, sumIn[maxChannels] {}, sumOut[maxChannels] {};

    auto pixelAt = [&] (int i) { return line + (size_t) i * (size_t) step; };

    for (int i = 0; i <= radius; ++i)
    {
        auto* slot = stack + i * channels;
        for (int c = 0; c < channels; ++c)
        {
            slot[c] = line[c];
            sum[c] += line[c] * (juce::uint32) (i + 1);
            sumOut[c] += line[c];
        }
    }

    for (int i = 1; i <= radius; ++i)
    {
        // The index is capped so that a line shorter than the radius repeats its last pixel
        // instead of reading past the end.
        const auto* src = pixelAt (juce::jmin (i, last));
        auto* slot = stack + (i + radius) * channels;
        for (int c = 0; c < channels; ++c)
        {
            slot[c] = src[c];
            sum[c] += src[c] * (juce::uint32) (radius + 1 - i);
            sumIn[c] += src[c];
        }
    }

    int stackPointer = radius;
    int readIndex = juce::jmin (radius, last);

    for (int x = 0; x < length; ++x)
    {
        // Writing in place works because the ring holds copies of the pixels already passed, and
        // reading stays ahead of x until the last pixel.
        auto* dst = pixelAt (x);
        for (int c = 0; c < channels; ++c)
            dst[c] = (juce::uint8) ((sum[c] * mul) >> shr);

        // The oldest slot lies radius places behind the centre, modulo div: with radius 2, centre
        // 2 gives slot 0 and centre 4 gives slot 2.
        int stackStart = stackPointer + div - radius;
        if (stackStart >= div)
            stackStart -= div;

        auto* slot = stack + stackStart * channels;

        if (readIndex < last)
            ++readIndex;

        const auto* src = pixelAt (readIndex);

        for (int c = 0; c < channels; ++c)
        {
            // The order matters: sumOut must still contain the oldest pixel when it leaves sum,
            // and sumIn must already contain the new one when it is added. Continuing the example,
            // 130 - 30 + (50 + 40) = 190, which equals 10 + 2 * 10 + 3 * 20 + 2 * 30 + 40.
            sum[c] -= sumOut[c];
            sumOut[c] -= slot[c];
            slot[c] = src[c];
            sumIn[c] += src[c];
            sum[c] += sumIn[c];
        }

        if (++stackPointer >= div)
            stackPointer = 0;

        const auto* next = stack + stackPointer * channels;
        for (int c = 0; c < channels; ++c)
        {
            // The pixel that has just become the centre moves from the rising half to the falling
            // half.
            sumOut[c] += next[c];
            sumIn[c] -= next[c];
        }
    }
}

// Bytes to blur per pixel; 0 marks a format that stackBlur leaves untouched.
int channelsOf (const juce::Image& image)
{
    switch (image.getFormat())
    {
        case juce::Image::SingleChannel: return 1;
        case juce::Image::RGB:           return 3;
        case juce::Image::ARGB:          return 4;
        case juce::Image::UnknownFormat:
        default:                         return 0;
    }
}
} // namespace

CardStyle makeDefaultCardStyle()
{
    CardStyle s;
    // The uint8 cast selects the 0 to 255 overload of withAlpha, so 0x7A is about 48 %; the float
    // values further down use the 0 to 1 overload. Corner radius and border thickness keep the
    // defaults of CardStyle.
    s.shadow1Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x7A);
    s.shadow1Radius = 52;
    s.shadow1Spread = 8.0f;
    s.shadow1OffsetY = 16.0f;
    s.shadow2Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x3B);
    s.shadow2Radius = 32;
    s.shadow2Spread = 4.0f;
    s.shadow2OffsetY = 5.0f;
    s.fillTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    s.fillBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    s.borderColour = juce::Colours::white.withAlpha (0.2f);
    s.sheenColour = juce::Colours::white.withAlpha (0.1f);
    s.shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x3D);
    return s;
}

CardStyle makeAccentCardStyle (juce::Colour accent)
{
    CardStyle s;
    s.shadow1Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x4C);
    s.shadow1Radius = 36;
    s.shadow1Spread = 5.0f;
    s.shadow1OffsetY = 10.0f;
    s.shadow2Colour = accent.brighter (0.24f).withAlpha ((juce::uint8) 0x24);
    s.shadow2Radius = 24;
    s.shadow2Spread = 2.0f;
    s.shadow2OffsetY = 2.0f;
    // withAlpha replaces the alpha of the accent, so the fill is about 90 % opaque at the top and
    // 84 % at the bottom whatever accent is passed in.
    s.fillTop = accent.brighter (0.16f).withAlpha ((juce::uint8) 0xE6);
    s.fillBottom = accent.darker (0.24f).withAlpha ((juce::uint8) 0xD6);
    s.borderColour = juce::Colours::white.withAlpha ((juce::uint8) 0x2E);
    s.sheenColour = juce::Colours::white.withAlpha ((juce::uint8) 0x08);
    s.shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x2E);
    return s;
}

void drawCard (juce::Graphics& g, juce::Rectangle<float> bounds, const CardStyle& style)
{
    juce::Path card;
    card.addRoundedRectangle (bounds, style.cornerRadius);

    juce::Graphics::ScopedSaveState saved (g);
    // Confines the shadows to the inside of the card too, where they show through the translucent
    // fill; nothing is painted around it.
    g.reduceClipRegion (card);

    drawShadowLayer (g, bounds, style.cornerRadius, style.shadow1Colour, style.shadow1Radius, style.shadow1Spread,
                     style.shadow1OffsetY);
    drawShadowLayer (g, bounds, style.cornerRadius, style.shadow2Colour, style.shadow2Radius, style.shadow2Spread,
                     style.shadow2OffsetY);

    // An empty card clips everything away; the gradients below would only
    // have degenerate end points to work with.
    if (g.isClipEmpty())
        return;

    const auto x = bounds.getX(), y = bounds.getY(), width = bounds.getWidth(), height = bounds.getHeight();

    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + height, false));
    g.fillRoundedRectangle (bounds, style.cornerRadius);

    // The bands sit 1.5 pixels inside the bounds, clear of a one-pixel border. A card 180 high has
    // an inner height of 177, a sheen of 82.8 and a shade of 93.6, leaving 0.6 between them; below
    // a height of 150 the two overlap.
    const float left = x + 1.5f, top = y + 1.5f;
    const float innerWidth = juce::jmax (0.0f, width - 3.0f), innerHeight = juce::jmax (0.0f, height - 3.0f);
    const float centreX = left + innerWidth / 2.0f;

    const float sheenHeight = juce::jmin (innerHeight, 0.46f * height);
    // At a card height of 3 or less the inner height is 0, and the gradient would have two
    // identical end points.
    if (sheenHeight > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (style.sheenColour, centreX, top, style.sheenColour.withAlpha (0.0f),
                                                 centreX, top + sheenHeight, false));
        g.fillRect (juce::Rectangle<float> (left, top, innerWidth, sheenHeight));
    }

    const float shadeHeight = juce::jmin (innerHeight, 0.52f * height);
    const float shadeTop = top + innerHeight - shadeHeight;
    if (shadeHeight > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (style.shadeColour.withAlpha (0.0f), centreX, shadeTop,
                                                 style.shadeColour, centreX, shadeTop + shadeHeight, false));
        g.fillRect (juce::Rectangle<float> (left, shadeTop, innerWidth, shadeHeight));
    }

    g.setColour (style.borderColour);
    // A stroke is centred on its outline, so the half-pixel inset puts the outer edge of a
    // one-pixel border exactly on the bounds, where the clip does not cut it.
    g.drawRoundedRectangle (juce::Rectangle<float> (x + 0.5f, y + 0.5f, juce::jmax (0.0f, width - 1.0f),
                                                    juce::jmax (0.0f, height - 1.0f)),
                            style.cornerRadius, style.borderThickness);
}

void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                      int blurRadius, float spread, float offsetY)
{
    if (colour.getAlpha() == 0)
        return;

    // Raised to the same minimum as in getShadowImage, because the margin must match the one built
    // into the image. For radius 0 the image has a margin of 10; a margin of 6 here would shift
    // the shadow by 4 pixels.
    const int radius = juce::jmax (minimumBlurRadius, blurRadius);
    const int margin = shadowMarginForRadius (radius);

    // A negative spread shrinks the shape, but never below one pixel. Whole sizes also let nearly
    // equal bounds share a cached image.
    const int shapeWidth = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, bounds.getWidth() + 2.0f * spread)));
    const int shapeHeight = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, bounds.getHeight() + 2.0f * spread)));

    const auto& image = getShadowImage (shapeWidth, shapeHeight, cornerRadius, colour, radius);

    // The image starts one margin outside the shape. For a 480 x 180 card at (100, 50) with spread
    // 8, offset 16 and radius 52, the margin is 110 and the 716 x 416 image goes to (-18, -52).
    const int destX = juce::roundToInt (bounds.getX() - spread) - margin;
    const int destY = juce::roundToInt (bounds.getY() - spread + offsetY) - margin;

    // Drawn as an alpha mask with the brush in force: the layer colour only
    // contributes its alpha.
    if (image.isValid() && ! g.isClipEmpty())
        g.drawImageTransformed (image, juce::AffineTransform::translation ((float) destX, (float) destY), true);
}

const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    // Clamped before the key is made, so radius 0 and radius 2 find the same entry.
    blurRadius = juce::jmax (minimumBlurRadius, blurRadius);

    const ShadowKey key { width, height, juce::roundToInt (cornerRadius * 100.0f), blurRadius,
                          (juce::int32) colour.getARGB() };

    auto& cache = shadowCache();
    auto found = cache.find (key);

    // Looked up first because emplace would render its argument even when the key already exists.
    if (found == cache.end())
        found = cache.emplace (key, renderShadowImage (width, height, cornerRadius, colour, blurRadius)).first;

    return found->second;
}

juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    const int margin = shadowMarginForRadius (blurRadius);
    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true, juce::NativeImageType());

    {
        // The inner scope ends the drawing context before the blur opens the same pixels, so the
        // shape is complete by then.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) width, (float) height, cornerRadius);
    }

    // A radius of 0 leaves the shape sharp, and 1 is raised to 2. Above 254 only the blur is
    // limited: 300 still gets a margin of 606.
    if (image.getWidth() > 0 && image.getHeight() > 0 && blurRadius > 0)
        stackBlur (image, juce::jlimit (minimumBlurRadius, maximumBlurRadius, blurRadius));

    return image;
}

size_t getShadowCacheSize()
{
    return shadowCache().size();
}

void stackBlur (juce::Image& image, int radius)
{
    const int channels = channelsOf (image);
    if (channels == 0 || ! image.isValid())
        return;

    radius = juce::jlimit (1, maximumBlurRadius, radius);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Holds 509 pixels of four channels, enough for the largest radius. Lines can share it because
    // stackBlurLine refills the slots it uses at its start.
    std::array<juce::uint8, (2 * maximumBlurRadius + 1) * maxChannels> stack {};

    for (int y = 0; y < data.height; ++y)
        stackBlurLine (data.getLinePointer (y), data.width, data.pixelStride, channels, radius, stack.data());

    // Works on the rows' results, which spreads the blur in both directions. Neighbours in a
    // column are lineStride bytes apart.
    for (int x = 0; x < data.width; ++x)
        stackBlurLine (data.getPixelPointer (x, 0), data.height, data.lineStride, channels, radius, stack.data());
}
