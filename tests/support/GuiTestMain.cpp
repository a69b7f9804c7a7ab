#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// For tests that put components on a real (virtual) screen: an X server of
// their own unless one is given, then one JUCE GUI initialiser for the run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    testing_support::XvfbDisplay display;

    if (! display.isAvailable())
    {
        std::fprintf (stderr, "no X display: could not start Xvfb\n");
        return 1;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
