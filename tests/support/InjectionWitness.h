#pragma once

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace velmarine_test
{
/** Names that a shell would turn into commands; each would create "pwned" in the working folder. */
inline const juce::StringArray hostileNames { "$(touch pwned).pdf", "it's; touch pwned", "`touch pwned`",
    "a' ; touch pwned ; '" };

/** Runs the test inside a temporary working folder, where a command injected into a shell would
    leave its "pwned" file. */
class InjectionWitnessTest : public testing::Test
{
protected:
    InjectionWitnessTest() { workingFolder.getFolder().setAsCurrentWorkingDirectory(); }
    ~InjectionWitnessTest() override { previousWorkingFolder.setAsCurrentWorkingDirectory(); }

    bool anythingInjected() const { return workingFolder.getChildFile ("pwned").exists(); }

    juce::File previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    ScopedTemporaryFolder workingFolder;
};
} // namespace velmarine_test
