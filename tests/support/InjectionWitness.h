#pragma once

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace velmarine_test
{
/** Names that a shell would turn into commands; each would create "pwned" in the working folder. */
inline const juce::StringArray hostileNames { "$(touch pwned).pdf", "it's; touch pwned", "`touch pwned`",
    "a' ; touch pwned ; '" };

/** A temporary working folder while the object exists, where a command injected into a shell
    would leave its "pwned" file. The previous one is the working folder again afterwards: programs
    that later tests start could not start in a removed folder. */
class ScopedWorkingFolder
{
public:
    ScopedWorkingFolder() { folder.getFolder().setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

    juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File previous = juce::File::getCurrentWorkingDirectory();
    ScopedTemporaryFolder folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedWorkingFolder)
};

/** Runs the test inside a temporary working folder (see ScopedWorkingFolder). */
class InjectionWitnessTest : public testing::Test
{
protected:
    bool anythingInjected() const { return workingFolder.getChildFile ("pwned").exists(); }

    ScopedWorkingFolder workingFolder;
};
} // namespace velmarine_test
