/*
 * Relies on lstat not following links, so dangling links count; failure yields false.
 */
#include "platform/FileLinks.h"

#include <sys/stat.h>

namespace Orvane::platform
{
bool isLinkEntry (const char* utf8Path)
{
    struct stat info;
    return ::lstat (utf8Path, &info) == 0 && S_ISLNK (info.st_mode);
}
} // namespace Orvane::platform
