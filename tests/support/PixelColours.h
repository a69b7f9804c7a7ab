#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Expected pixel colours of rendered snapshots, worked out per channel.
namespace testing_support
{
struct Rgb
{
    double r, g, b;
};

inline Rgb rgbOf (juce::Colour c)
{
    return { (double) c.getRed(), (double) c.getGreen(), (double) c.getBlue() };
}

// Colour top at alpha over under (straight alpha).
inline Rgb over (juce::Colour top, double alpha, Rgb under)
{
    return { top.getRed() * alpha + under.r * (1.0 - alpha), top.getGreen() * alpha + under.g * (1.0 - alpha),
             top.getBlue() * alpha + under.b * (1.0 - alpha) };
}

inline void expectNear (juce::Colour actual, Rgb expected, double tolerance, const juce::String& what)
{
    EXPECT_NEAR (actual.getRed(), expected.r, tolerance) << what;
    EXPECT_NEAR (actual.getGreen(), expected.g, tolerance) << what;
    EXPECT_NEAR (actual.getBlue(), expected.b, tolerance) << what;
}
} // namespace testing_support
