#include "platform/UserDataFolder.h"

#include <cstdlib>

namespace Orvane::platform
{
namespace
{
juce::String environmentValue (const char* name)
{
    if (const char* value = std::getenv (name))
        return juce::String::fromUTF8 (value);

    return {};
}

// Relative bases are ignored: they would resolve against whatever the host's
// working folder happens to be.
bool isUsableBase (const juce::String& path)
{
    return path.startsWithChar ('/');
}
} // namespace

juce::File userDataFolderFrom (const juce::String& xdgConfigHome, const juce::String& home)
{
    if (isUsableBase (xdgConfigHome))
        return juce::File (xdgConfigHome);

    if (isUsableBase (home))
        return juce::File (home).getChildFile (".config");

    return {};
}

juce::File getUserDataFolder()
{
    return userDataFolderFrom (environmentValue ("XDG_CONFIG_HOME"), environmentValue ("HOME"));
}
} // namespace Orvane::platform
