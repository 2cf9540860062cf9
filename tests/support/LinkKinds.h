#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <unistd.h>

namespace velmarine_test
{
/** Makes name a link to target; 0, or -1 as the system call returned. */
using MakeLink = int (*) (const juce::File& target, const juce::File& name);

/** The two ways to give another file a name in a folder: a symbolic link and a hard link. */
inline const std::pair<const char*, MakeLink> linkKinds[] = {
    { "symbolic link",
        [] (const juce::File& target, const juce::File& name)
        { return symlink (target.getFullPathName().toRawUTF8(), name.getFullPathName().toRawUTF8()); } },
    { "hard link",
        [] (const juce::File& target, const juce::File& name)
        { return link (target.getFullPathName().toRawUTF8(), name.getFullPathName().toRawUTF8()); } },
};
} // namespace velmarine_test
