#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;

TEST (TestEnvironment, SandboxReplacesHomeAndTemporaryFolder)
{
    const auto sandbox = getSandboxFolder();
    EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).isAChildOf (sandbox));
    EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).isAChildOf (sandbox));
    EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::tempDirectory).isAChildOf (sandbox));
}

TEST (TestEnvironment, MessageLoopRunsPostedCallsUntilConditionHolds)
{
    bool called = false;
    juce::MessageManager::callAsync ([&] { called = true; });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return called; }));
    EXPECT_FALSE (runMessageLoopUntil ([] { return false; }, 50));
}
