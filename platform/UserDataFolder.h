#pragma once

#include <juce_core/juce_core.h>

namespace Orvane::platform
{
// The per-user application-data folder (on Linux $XDG_CONFIG_HOME when it is an
// absolute path, else $HOME/.config). Returns an empty File when there is no
// usable folder; callers must then create nothing.
juce::File getUserDataFolder();

// The same rule applied to explicit values, so it can be tested without
// changing the process environment.
juce::File userDataFolderFrom (const juce::String& xdgConfigHome, const juce::String& home);
} // namespace Orvane::platform
