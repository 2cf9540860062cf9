#include "services/GeneratedContent.h"
#include "services/LocalServices.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// A download killed mid-transfer never leaves a file under the product's final name, and the
// next run does not take its partial file for the download: it fetches the whole file again.
TEST (DownloadKill, AKilledDownloadLeavesNoFileUnderItsNameAndTheNextRunFetchesItWhole)
{
    velmarine_services::LocalServices services;
    ASSERT_TRUE (services.isRunning());
    const velmarine_test::ScopedTemporaryFolder folder;
    const juce::String fileName ("Tidewater Reverb.deb");
    constexpr juce::int64 size = 4 * 1024 * 1024;
    const auto url = services.getFileURL (fileName, size).toString (true);
    const auto destination = folder.getChildFile (fileName);

    velmarine_services::Fault slow;
    slow.bytesPerSecond = 8 * 1024 * 1024;
    services.setFault ("/files/", slow);
    juce::Random random;
    SCOPED_TRACE ("random seed " + juce::String (random.getSeed()).toStdString());

    for (int kill = 0; kill < 10; ++kill)
    {
        velmarine_test::SpawnedProcess download ({ VELMARINE_DOWNLOAD_ONCE, url, destination.getFullPathName() });
        ASSERT_TRUE (download.waitForLine ("downloading", 20000)) << "kill " << kill;
        juce::Thread::sleep (random.nextInt (300));
        download.kill();
        ASSERT_FALSE (destination.exists()) << "kill " << kill;
    }

    services.clearFaults();
    velmarine_test::SpawnedProcess download ({ VELMARINE_DOWNLOAD_ONCE, url, destination.getFullPathName() });
    ASSERT_EQ (download.waitForExit (60000), 0);

    juce::MemoryBlock received;
    ASSERT_TRUE (destination.loadFileAsData (received));
    ASSERT_EQ ((juce::int64) received.getSize(), size);
    EXPECT_TRUE (received == velmarine_services::GeneratedContent::get (fileName, 0, (size_t) size));
}
