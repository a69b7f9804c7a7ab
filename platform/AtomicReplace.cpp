#include "platform/AtomicReplace.h"

#include <cstdio>

namespace Orvane::platform
{
bool replaceFileAtomically (const juce::File& source, const juce::File& target)
{
    if (source.getFullPathName().isEmpty() || target.getFullPathName().isEmpty())
        return false;

    // POSIX rename replaces an existing target atomically.
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}
} // namespace Orvane::platform
