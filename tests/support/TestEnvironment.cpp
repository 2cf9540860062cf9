#include "TestEnvironment.h"

namespace velmarine_test
{
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

ScopedTemporaryFolder::ScopedTemporaryFolder()
    : folder (
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("test-folder", {}, false))
{
    folder.createDirectory();
}

ScopedTemporaryFolder::~ScopedTemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File getArtefactsFolder()
{
    auto folder = juce::File (VELMARINE_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    return folder;
}
} // namespace velmarine_test
