#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
constexpr int payloadWords = 4000;

// What a settings file says after its writer was killed: the file parses, and it holds a tree the
// writer really saved (a payload of one round whole, with "round" at that round or ahead of it: a
// writer killed between its two changes leaves the next one a round ahead).
struct SavedRound
{
    int round = 0;
    juce::String problem;
};

SavedRound readSavedRound (const juce::File& file)
{
    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        return { 0, "the file does not parse:\n" + file.loadFileAsString().substring (0, 200) };

    const auto tree = juce::ValueTree::fromXml (*xml);
    const int round = tree["round"];

    if (! tree.hasProperty ("payload"))
        return { round, {} }; // killed before any payload was saved

    const auto words = juce::StringArray::fromTokens (tree["payload"].toString(), " ", "");
    const auto payloadRound = words[0].getIntValue();

    if (words.size() != payloadWords)
        return { round, "a payload of " + juce::String (words.size()) + " words" };

    for (const auto& word : words)
        if (word.getIntValue() != payloadRound)
            return { round, "a payload mixing rounds " + juce::String (payloadRound) + " and " + word };

    if (round < payloadRound)
        return { round, "round " + juce::String (round) + " beside the payload of " + juce::String (payloadRound) };

    return { round, {} };
}
} // namespace

// A process killed at any moment of a save leaves the file it had, or the one it was writing:
// never a half-written file, never an older tree than before.
TEST (SettingsKill, EveryKillLeavesTheOldOrTheNewTree)
{
    const velmarine_test::ScopedTemporaryFolder folder;
    const auto file = folder.getChildFile ("VelmarineDownloads.xml");
    juce::Random random;
    SCOPED_TRACE ("random seed " + juce::String (random.getSeed()).toStdString());
    int lastRound = 0;
    int killsAmongSaves = 0;

    for (int kill = 0; kill < 200; ++kill)
    {
        velmarine_test::SpawnedProcess writer (
            { VELMARINE_SETTINGS_SAVE_LOOP, file.getFullPathName(), juce::String (payloadWords) });
        ASSERT_TRUE (writer.waitForLine ("saving", 20000)) << "kill " << kill;
        juce::Thread::sleep (random.nextInt (velmarine_test::scaledForThisBuild (12)));
        writer.kill();

        if (! file.existsAsFile())
            continue;

        const auto saved = readSavedRound (file);
        ASSERT_TRUE (saved.problem.isEmpty()) << "kill " << kill << ": " << saved.problem;
        ASSERT_GE (saved.round, lastRound) << "kill " << kill;
        killsAmongSaves += saved.round > lastRound ? 1 : 0;
        lastRound = saved.round;
    }

    // Many kills landed among saves, not before the first one.
    EXPECT_GT (killsAmongSaves, 50);
}
