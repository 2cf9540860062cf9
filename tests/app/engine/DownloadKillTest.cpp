/*
 * Checks that a download process killed mid-transfer never leaves a file under the final name, and
 * that a later download cleans up only the partial files of processes that have died. Each test
 * starts the local services, slows transfers with a fault so that a spawned download-once process
 * is still transferring when killed, and then inspects the folder. The second test also plants
 * look-alike names, a folder and a symbolic link, all of which must survive the cleanup.
 */
#include "engine/PartialFile.h"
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
    // At 8 MiB per second, the 4 MiB file takes about half a second, so a kill under 300 ms after
    // "downloading" lands inside the transfer.
    slow.bytesPerSecond = 8 * 1024 * 1024;
    services.setFault ("/files/", slow);
    juce::Random random;
    // The seed is traced with every failure so that a failing run's kill timings can be
    // reproduced.
    SCOPED_TRACE ("random seed " + juce::String (random.getSeed()).toStdString());

    // Ten kills at different moments; after each one, the final name must still be absent.
    for (int kill = 0; kill < 10; ++kill)
    {
        velmarine_test::SpawnedProcess download ({ VELMARINE_DOWNLOAD_ONCE, url, destination.getFullPathName() });
        ASSERT_TRUE (download.waitForLine ("downloading", 20000)) << "kill " << kill;
        juce::Thread::sleep (random.nextInt (300));
        download.kill();
        ASSERT_FALSE (destination.exists()) << "kill " << kill;
    }

    // With the fault cleared, a full run must exit with status 0. Checking size and bytes against
    // the generated content from offset 0 shows the whole file arrived, not a leftover partial
    // joined to new data.
    services.clearFaults();
    velmarine_test::SpawnedProcess download ({ VELMARINE_DOWNLOAD_ONCE, url, destination.getFullPathName() });
    ASSERT_EQ (download.waitForExit (60000), 0);

    juce::MemoryBlock received;
    ASSERT_TRUE (destination.loadFileAsData (received));
    ASSERT_EQ ((juce::int64) received.getSize(), size);
    EXPECT_TRUE (received == velmarine_services::GeneratedContent::get (fileName, 0, (size_t) size));
}

// The partial file of a download killed with its process goes with the next download into its
// folder; the partial file of a download another process still runs stays, and so does every file,
// folder and link of the customer's that only looks like one.
TEST (DownloadKill, TheNextDownloadRemovesAKilledDownloadsPartialFileAndNothingElse)
{
    velmarine_services::LocalServices services;
    ASSERT_TRUE (services.isRunning());
    const velmarine_test::ScopedTemporaryFolder folder, elsewhere;
    // At 256 KiB per second, 64 MiB takes minutes, so both the killed and the held processes are
    // still mid-transfer when the next download runs.
    constexpr juce::int64 size = 64 * 1024 * 1024;

    const auto precious = elsewhere.getChildFile ("precious.txt");
    ASSERT_TRUE (precious.replaceWithText ("the customer's"));

    // Each name differs from a real partial file name in one way: no hex part, a trailing
    // extension, upper-case hex, no product name, or seven or nine characters instead of eight.
    const juce::StringArray lookAlikes { "killed.deb.velmarine-partial", "killed.deb.0123abcd.velmarine-partial.txt",
        "killed.deb.0123ABCD.velmarine-partial", "0123abcd.velmarine-partial", "killed.deb.0123abc.velmarine-partial",
        "killed.deb.0123abcdx.velmarine-partial" };

    for (const auto& name : lookAlikes)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("the customer's"));

    const auto lookAlikeFolder = folder.getChildFile ("folder.deb.0123abcd.velmarine-partial");
    ASSERT_TRUE (lookAlikeFolder.createDirectory());
    ASSERT_TRUE (lookAlikeFolder.getChildFile ("inside.txt").replaceWithText ("the customer's"));
    const auto link = folder.getChildFile ("link.deb.0123abcd.velmarine-partial");
    ASSERT_TRUE (precious.createSymbolicLink (link, false));

    // Both keep transferring until they are killed.
    velmarine_services::Fault slow;
    slow.bytesPerSecond = 256 * 1024;
    services.setFault ("/files/killed", slow);
    services.setFault ("/files/held", slow);

    // Collects the files in the folder starting with name and a dot that PartialFile accepts as
    // partial file names.
    const auto partialFilesOf = [&] (const juce::String& name)
    {
        juce::StringArray names;

        for (const auto& file : folder.getFolder().findChildFiles (juce::File::findFiles, false, name + ".*"))
            if (PartialFile::isPartialFileName (file.getFileName()))
                names.add (file.getFileName());

        return names;
    };

    velmarine_test::SpawnedProcess killed (
        { VELMARINE_DOWNLOAD_ONCE, services.getFileURL ("killed.deb", size).toString (true),
            folder.getChildFile ("killed.deb").getFullPathName() });
    ASSERT_TRUE (killed.waitForLine ("downloading", 20000));
    killed.kill();
    ASSERT_EQ (partialFilesOf ("killed.deb").size(), 1);

    velmarine_test::SpawnedProcess held ({ VELMARINE_DOWNLOAD_ONCE,
        services.getFileURL ("held.deb", size).toString (true), folder.getChildFile ("held.deb").getFullPathName() });
    ASSERT_TRUE (held.waitForLine ("downloading", 20000));
    // Recorded while held is still running, so the later comparison shows the next download left
    // it exactly as it was.
    const auto heldPartial = partialFilesOf ("held.deb");
    ASSERT_EQ (heldPartial.size(), 1);

    velmarine_test::SpawnedProcess next ({ VELMARINE_DOWNLOAD_ONCE,
        services.getFileURL ("next.deb", 4096).toString (true), folder.getChildFile ("next.deb").getFullPathName() });
    // The small 4096-byte download finishes quickly, and its run is what removes the killed
    // process's partial file.
    ASSERT_EQ (next.waitForExit (60000), 0);

    EXPECT_TRUE (partialFilesOf ("killed.deb").isEmpty());
    EXPECT_EQ (partialFilesOf ("held.deb"), heldPartial);
    EXPECT_EQ (folder.getChildFile ("next.deb").getSize(), 4096);

    for (const auto& name : lookAlikes)
        EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), "the customer's") << name;

    EXPECT_EQ (lookAlikeFolder.getChildFile ("inside.txt").loadFileAsString(), "the customer's");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (precious.loadFileAsString(), "the customer's");
}
