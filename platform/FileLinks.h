#pragma once

#include <juce_core/juce_core.h>

namespace Orvane::platform
{
// True when the entry itself (not what it points to) is a symbolic link. On
// Windows the same role is played by reparse points (junctions, symlinks).
bool isLinkEntry (const char* utf8Path);

inline bool isLinkEntry (const juce::File& entry)
{
    return isLinkEntry (entry.getFullPathName().toRawUTF8());
}
} // namespace Orvane::platform
