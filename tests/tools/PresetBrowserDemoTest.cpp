#include "support/ScopedFileSizeLimit.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;

namespace
{
struct DemoRun
{
    int exitCode = -1; // -1 when the demo died of a signal or did not end in time
    juce::String output; // standard and error output together
};

/** Runs the demo to its end with these arguments, as a person runs it from a shell. */
DemoRun runDemo (const juce::StringArray& arguments)
{
    juce::StringArray command { VELMARINE_PRESET_BROWSER_DEMO };
    command.addArray (arguments);
    SpawnedProcess demo (command, true);

    // Generous: a sanitizer build draws several times slower.
    DemoRun run;
    run.output = demo.readToEnd (120000);
    run.exitCode = demo.waitForExit (10000);
    return run;
}

const juce::String browserPicture ("preset-browser.png"), stagesPicture ("transient-stages.png");
} // namespace

// So few presets that the filters leave fewer than the demo would pick from.
TEST (PresetBrowserDemo, DrawsBothPicturesWithAnyNumberOfPresets)
{
    for (const auto* presets : { "0", "5" })
    {
        SCOPED_TRACE (presets);
        const ScopedTemporaryFolder folder;

        const auto run = runDemo ({ "--presets", presets, "--png", folder.getFolder().getFullPathName() });

        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (juce::ImageFileFormat::loadFrom (folder.getChildFile (browserPicture)).getBounds(),
            juce::Rectangle<int> (900, 520));
        EXPECT_EQ (juce::ImageFileFormat::loadFrom (folder.getChildFile (stagesPicture)).getBounds(),
            juce::Rectangle<int> (900, 400));
    }
}

// A disk that cannot take the pictures whole: the demo says which files and ends with an error,
// leaving no truncated picture behind.
TEST (PresetBrowserDemo, FailsNamingEveryPictureItCouldNotWrite)
{
    const ScopedTemporaryFolder folder;
    DemoRun run;

    {
        const ScopedFileSizeLimit fullDisk (4096);
        run = runDemo ({ "--presets", "20", "--png", folder.getFolder().getFullPathName() });
    }

    EXPECT_EQ (run.exitCode, 1) << run.output;

    for (const auto& picture : { browserPicture, stagesPicture })
    {
        const auto file = folder.getChildFile (picture);
        EXPECT_TRUE (run.output.contains ("Cannot write " + file.getFullPathName())) << run.output;
        EXPECT_FALSE (file.exists()) << picture;
    }
}
