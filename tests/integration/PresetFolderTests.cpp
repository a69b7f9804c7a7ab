/*
 * Checks what loading the built bundle does to an empty preset folder and to the plug-in's
 * settings. Each test loads its own instance and then reads back files or parameter texts. The
 * settings tests also call prepareToPlay and run the message loop before they judge the result.
 */
#include "host/PluginHost.h"
#include "presets/FactoryPresetSync.h"
#include "support/JuceTestEnvironment.h"
#include "support/TemporaryConfigHome.h"

#include <gtest/gtest.h>

namespace
{
// The built bundle, loaded by a host in a user account that has never seen
// the plug-in: its preset folder lives in a fresh temporary config folder.
class BundlePresetFolder : public testing::Test
{
protected:
    testing_support::TemporaryConfigHome home;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto loaded = varkohost::loadBundle (juce::File (VARKO_VST3_BUNDLE), 48000.0, 512, error);
        // A fatal ASSERT needs a void function, so this only records the failure; each test checks
        // the pointer itself before using it.
        EXPECT_NE (loaded.instance, nullptr) << error;
        return std::move (loaded.instance);
    }

    static juce::String textOf (juce::AudioPluginInstance& plugin, const char* id)
    {
        auto* p = varkohost::findParameter (plugin, id);
        return p != nullptr ? p->getCurrentValueAsText() : juce::String ("<missing>");
    }
};

TEST_F (BundlePresetFolder, FirstLoadInstallsTheFactoryPresetsAndTheManifest)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto root = home.presetsFolder();
    for (const auto& entry : getShippedFactoryPresets())
    {
        const auto embedded = findEmbeddedFile (entry.fileName);
        EXPECT_TRUE (fileContentEquals (root.getChildFile (entry.relativePath), embedded.data, (size_t) embedded.size))
            << entry.fileName;
    }

    // Eleven lines such as "Factory/Default.orv": 13 fixed characters each, newline included, plus
    // 140 for the names, so 143 + 140 = 283 bytes.
    EXPECT_EQ (root.getChildFile (shippedPresetsManifestName).getSize(), 283);
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
}

TEST_F (BundlePresetFolder, FreshInstanceStartsWithTheDefaultPreset)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // Leaves the default ratio first, otherwise the final "4.00:1" would prove nothing.
    ASSERT_TRUE (varkohost::setParameterFromText (*plugin, "RatioFloat", "20"));
    const auto changed = textOf (*plugin, "RatioFloat");

    plugin->prepareToPlay (48000.0, 512);
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return textOf (*plugin, "RatioFloat") != changed; }, 3000));
    EXPECT_EQ (textOf (*plugin, "RatioFloat"), "4.00:1");
}

TEST_F (BundlePresetFolder, RestoredProjectKeepsItsSettings)
{
    juce::MemoryBlock project;
    {
        auto saved = load();
        ASSERT_NE (saved, nullptr);
        ASSERT_TRUE (varkohost::setParameterFromText (*saved, "RatioFloat", "20"));
        saved->getStateInformation (project);
    }

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->setStateInformation (project.getData(), (int) project.getSize());
    const auto restored = textOf (*plugin, "RatioFloat");

    plugin->prepareToPlay (48000.0, 512);
    // No change is expected, so there is no condition to wait for; the fixed time gives a late
    // preset load its chance to overwrite the state.
    testing_support::runMessageLoopFor (200);
    EXPECT_EQ (textOf (*plugin, "RatioFloat"), restored);
    // If the restored text were the default, the equality above would hold even after a reset.
    EXPECT_NE (restored, "4.00:1");
}
} // namespace
