// Built only together with the plug-in bundle.
#ifdef VARKO_VST3_BUNDLE

#include "GuiTestSupport.h"

#include "host/PluginHost.h"
#include "support/JuceTestEnvironment.h"

#include <atomic>
#include <thread>

namespace
{
using testing_support::runMessageLoopFor;
using testing_support::runMessageLoopUntil;

// The built bundle's editor in a window, opened the way a host opens it: the
// host asks the hosted instance for its editor and embeds the plug-in's view.
TEST (EditorBundle, StaysOpenWhileAudioRunsAndEveryParameterIsAutomated)
{
    VARKO_REQUIRE_DISPLAY();

    constexpr int blockSize = 256;
    juce::String error;
    auto loaded = varkohost::loadBundle (juce::File (VARKO_VST3_BUNDLE), 48000.0, blockSize, error);
    ASSERT_NE (loaded.instance, nullptr) << error;
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> window (plugin.createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 896);
    EXPECT_EQ (window->getHeight(), 384);
    EXPECT_FALSE (window->isResizable());

    window->setTopLeftPosition (60, 60);
    window->addToDesktop (0);
    window->setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isShowing(); }, 5000));
    runMessageLoopFor (300);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, blockSize);
                           juce::MidiBuffer midi;
                           juce::Random random (3);

                           while (running.load())
                           {
                               for (int c = 0; c < 2; ++c)
                                   for (int i = 0; i < blockSize; ++i)
                                       buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
                               plugin.processBlock (buffer, midi);
                               ++blocks;
                               std::this_thread::sleep_for (std::chrono::milliseconds (2));
                           }
                       });

    // The automation stops by itself after a fixed time: JUCE's message queue
    // on Linux delivers every pending message before it returns, so while a
    // slow (instrumented) build repaints, a loop told to stop from this thread
    // might never get the chance.
    std::atomic<bool> automating { true };
    std::thread automation ([&]
                            {
                                juce::Random random (5);
                                auto parameters = plugin.getParameters();
                                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2000);

                                while (std::chrono::steady_clock::now() < end)
                                {
                                    for (auto* p : parameters)
                                    {
                                        p->beginChangeGesture();
                                        p->setValueNotifyingHost (random.nextFloat());
                                        p->endChangeGesture();
                                    }
                                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                                }
                                automating.store (false);
                            });

    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! automating.load(); }, 600000));
    automation.join();

    // A host that asks for another size gets the editor's own: the embedded
    // view keeps 896 x 384.
    window->setSize (1000, 500);
    runMessageLoopFor (300);
    EXPECT_GT (window->getNumChildComponents(), 0);
    if (auto* view = window->getChildComponent (0))
    {
        EXPECT_EQ (view->getWidth(), 896);
        EXPECT_EQ (view->getHeight(), 384);
    }

    runMessageLoopFor (500);
    running.store (false);
    audio.join();
    EXPECT_GT (blocks.load(), 100);

    plugin.editorBeingDeleted (window.get());
    window.reset();
    runMessageLoopFor (100);
    plugin.releaseResources();
}
} // namespace

#endif
