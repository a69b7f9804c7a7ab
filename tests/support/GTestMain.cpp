#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>

// A test binary started by hand, outside CTest, gets the same home folder
// inside the build tree as under CTest, so it never writes presets into the
// real per-user folder.
static void useTheBuildTreeHome()
{
#ifdef VARKO_TEST_HOME
    ::setenv ("HOME", VARKO_TEST_HOME, 1);
    ::setenv ("XDG_CONFIG_HOME", VARKO_TEST_HOME "/.config", 1);
#endif
}

// One JUCE GUI initialiser for the whole test run, so the message thread is
// the test thread and timers, async updates and components work.
int main (int argc, char** argv)
{
    useTheBuildTreeHome();

    // JUCE's message queue on Linux is a socket pair; a late post from another
    // thread while the run shuts down must not kill the test binary.
    std::signal (SIGPIPE, SIG_IGN);

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
