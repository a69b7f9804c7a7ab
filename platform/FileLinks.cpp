#include "platform/FileLinks.h"

#include <sys/stat.h>

namespace Orvane::platform
{
bool isLinkEntry (const juce::File& entry)
{
    struct stat info;
    return ::lstat (entry.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}
} // namespace Orvane::platform
