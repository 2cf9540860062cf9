#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <cstdlib>
#include <filesystem>

namespace velmarine_test
{
/** A new folder in the parent, made by mkdtemp (owner-only, under a name nobody else can have
    taken first), removed with everything in it at the end of its scope; juce::File() when it could
    not be made. The framework's removal leaves the sockets that programs run in it make: it takes
    a socket for a folder (it tests one bit of the file's mode) and fails to remove it as one. */
class ScopedOwnFolder
{
public:
    ScopedOwnFolder (const juce::File& parent, const juce::String& namePrefix)
    {
        auto pattern = parent.getChildFile (namePrefix + "XXXXXX").getFullPathName().toStdString();

        if (mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
    }

    ~ScopedOwnFolder()
    {
        std::error_code ignored;

        if (folder != juce::File())
            std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedOwnFolder)
};
} // namespace velmarine_test
