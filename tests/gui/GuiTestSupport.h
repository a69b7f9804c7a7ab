#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// GUI tests need an X display; scripts/test starts one (Xvfb with openbox).
#define VARKO_REQUIRE_DISPLAY()                                                     \
    do                                                                              \
    {                                                                               \
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())    \
            GTEST_SKIP() << "no DISPLAY: run through scripts/test for the GUI stage"; \
    } while (false)
