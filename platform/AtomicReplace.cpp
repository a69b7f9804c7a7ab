#include "platform/AtomicReplace.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Orvane::platform
{
namespace
{
// The data must reach storage before the rename does; otherwise a power cut
// right after the rename can leave the target empty on some file systems.
bool flushToStorage (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return false;

    const bool flushed = ::fsync (fd) == 0;
    ::close (fd);
    return flushed;
}
} // namespace

bool replaceFileAtomically (const juce::File& source, const juce::File& target)
{
    if (source.getFullPathName().isEmpty() || target.getFullPathName().isEmpty())
        return false;

    // POSIX rename replaces an existing target atomically.
    return flushToStorage (source)
        && std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}
} // namespace Orvane::platform
