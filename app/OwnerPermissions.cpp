/*
 * Sets only the owner's write bit, keeping the other mode bits; nothing changes when it is already
 * set.
 */
#include "OwnerPermissions.h"

#include <sys/stat.h>

bool makeWritableByOwner (const juce::File& file)
{
    struct stat info;
    const auto path = file.getFullPathName().toRawUTF8();

    if (stat (path, &info) != 0)
        return false;

    return (info.st_mode & S_IWUSR) != 0 || chmod (path, (info.st_mode & 07777) | S_IWUSR) == 0;
}
