/*
 * Tests what happens after a product download ends: handleDownloadCompleted, following the rules
 * set in DownloadBehaviour, starts the file, reveals its folder, moves it to a content folder,
 * shows a dialog, or leaves it where it is. The ProductDownloadFixture supplies the download
 * folder, the product tree, the local services and the shared downloader and state; a FakeProgram
 * named xdg-open records each run instead of opening anything. Each test checks the DOWNLOAD
 * child's status, error and file properties, whether the product is recorded as downloaded, and
 * which program runs were made. Some tests cancel downloads, replace them or drop state while they
 * run, and expect a late completion to leave newer or removed trees unchanged.
 */
#include "engine/FinishedDownloads.h"
#include "ApplicationInfo.h"
#include "engine/DownloadFolders.h"
#include "app/engine/ProductDownloadFixture.h"

#include "support/InjectionWitness.h"
#include "support/JucePrinters.h"

#include <unistd.h>

namespace
{
juce::AlertWindow* findShownAlert()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    // Looks only at the modal component at index 0; gives null when no modal is shown or that
    // component is not an AlertWindow.
    return modal.getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0)) : nullptr;
}
} // namespace

class FinishedDownloads : public ProductDownloadFixture
{
protected:
    juce::File packsFolder() const
    {
        // The served rules in OutcomeOfEachFileUnderBuiltInAndServedRules move .pack files here.
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Packs");
    }

    /** The move failed: the download says so, nothing is recorded and the file stays where it came. */
    void expectLeftWithTheMoveError (const juce::ValueTree& product, const juce::String& fileName)
    {
        const auto download = getDownload (product);
        EXPECT_EQ (download[IDs::error].toString(), "There was a problem moving this product to its content folder");
        // Status stays "downloading": a failed move does not mark the product as finished.
        EXPECT_EQ (download[IDs::status].toString(), "downloading");
        EXPECT_FALSE (isRecordedAsDownloaded (product));
        EXPECT_EQ (download[IDs::file].toString(), downloadFolder.getChildFile (fileName).getFullPathName());
        EXPECT_TRUE (downloadFolder.getChildFile (fileName).existsAsFile());
    }
};

TEST_F (FinishedDownloads, OutcomeOfEachFileUnderBuiltInAndServedRules)
{
    ASSERT_TRUE (packsFolder().createDirectory());
    // Rules as a server would send them: install_silently for exe and zip, run for deb, reveal for
    // pdf and zip, and move for content and pack, with the pack target set to packsFolder's path.
    const auto served = R"({"install_silently": "exe;zip", "run": "deb", "reveal": "pdf;zip",
                           "move": {"content": "$velmarine_content$", "pack": ")"
        + packsFolder().getFullPathName() + R"("}})";

    struct Row
    {
        juce::String rules; // empty for the built-in rules
        juce::String fileName;
        juce::String action; // "started", "revealed", "moved", "dialog", "none" or "failed"
        juce::String status;
        bool recorded;
        juce::File movedTo = {};
        juce::String productID = "VMProduct";
        // missing.pdf's row gives -1 here, and the table expects that download to fail.
        juce::int64 size = 4096;
    };

    const auto content = velmarineContentFolder();
    // As the rows record: built-in rules start msi and DMG, reveal pdf in either case and move
    // only lower-case .content; the download manager's own .deb shows the update dialog instead of
    // being run.
    const Row rows[] = {
        { {}, "VelmarineDownloadManager.deb", "dialog", "downloading", false, {}, ApplicationInfo::productID },
        { {}, "setup.msi", "started", "installed", true },
        { {}, "Image.DMG", "started", "installed", true },
        { {}, "tool.exe", "none", "downloading", false },
        { {}, "pack.content", "moved", "downloaded", true, content },
        { {}, "guide.pdf", "revealed", "installed", true },
        { {}, "GUIDE.PDF", "revealed", "installed", true },
        { {}, "app.deb", "none", "downloading", false },
        { {}, "pack.CONTENT", "none", "downloading", false },
        { {}, "missing.pdf", "failed", "downloading", false, {}, "VMProduct", -1 },
        { served, "bundle.zip", "revealed", "installed", true },
        { served, "tool.exe", "none", "downloading", false },
        { served, "app.deb", "started", "installed", true },
        { served, "setup.msi", "none", "downloading", false },
        { served, "sounds.pack", "moved", "downloaded", true, packsFolder() },
        { served, "pack.content", "moved", "downloaded", true, content },
        { served, "pack.Content", "none", "downloading", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ((row.rules.isEmpty() ? "built-in: " : "served: ") + row.fileName);
        // Rules are set again for every row, so one row's served rules do not carry over to the
        // next row.
        DownloadBehaviour::getInstance().setRules (
            row.rules.isNotEmpty() ? row.rules : DownloadBehaviour::builtInRules);
        // A new fake for each row, so runs from one row are not counted in the next.
        velmarine_test::FakeProgram desktop ("xdg-open");
        // Clears the product tree, so each row works with a single product.
        products.removeAllChildren (nullptr);
        auto product = addProduct (row.productID, row.fileName, row.size, "2.0.1");

        ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        ASSERT_TRUE (waitForCompletion (product));

        const auto download = getDownload (product);
        const auto downloaded = downloadFolder.getChildFile (row.fileName);
        EXPECT_EQ (download[IDs::status].toString(), row.status);
        EXPECT_EQ (isRecordedAsDownloaded (product), row.recorded);
        // The error property is present only on rows expected to fail.
        EXPECT_EQ (download.hasProperty (IDs::error), row.action == "failed");

        if (row.action == "failed")
        {
            EXPECT_EQ (download[IDs::error].toString(), "There was a problem downloading this product");
        }

        if (row.action == "started")
            EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { downloaded.getFullPathName() });
        else if (row.action == "revealed")
            EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { downloadFolder.getFolder().getFullPathName() });
        else
            EXPECT_TRUE (desktop.getRuns().isEmpty());

        if (row.action == "moved")
        {
            const auto target = row.movedTo.getChildFile (row.fileName);
            EXPECT_TRUE (target.existsAsFile());
            EXPECT_FALSE (downloaded.exists());
            EXPECT_EQ (download[IDs::file].toString(), target.getFullPathName());
            target.deleteFile();
        }
        else
        {
            // On failure no file arrives; for every other action the file stays in the download
            // folder.
            EXPECT_EQ (downloaded.existsAsFile(), row.action != "failed");
            EXPECT_EQ (download[IDs::file].toString(), downloaded.getFullPathName());
        }

        auto* alert = findShownAlert();
        EXPECT_EQ (alert != nullptr, row.action == "dialog");

        if (alert != nullptr)
        {
            EXPECT_EQ (alert->getName(), "Update Download Manager?");
            // Dismisses the dialog with result 0 and gives the message loop 100 ms to act on it;
            // the download is still expected to stay in "downloading".
            alert->exitModalState (0);
            velmarine_test::runMessageLoopFor (100);
            EXPECT_EQ (download[IDs::status].toString(), "downloading");
        }

        downloaded.deleteFile();
    }
}

TEST_F (FinishedDownloads, NoPathEverPassesThroughAShell)
{
    // Changes the working folder to a scoped one, so a shell command touching pwned or
    // pwned-folder would create it where the test looks.
    const velmarine_test::ScopedWorkingFolder workingFolder;
    const auto hostileFolder = downloadFolder.getChildFile ("$(touch pwned-folder)");
    ASSERT_TRUE (hostileFolder.createDirectory());

    // The two .msi names are run as they are; the pdf is revealed, so what opens is its folder,
    // whose name holds a command substitution.
    for (const auto& [file, opened] : { std::pair { downloadFolder.getChildFile ("$(touch pwned).msi"),
                                            downloadFolder.getChildFile ("$(touch pwned).msi") },
             std::pair {
                 downloadFolder.getChildFile ("`touch pwned`.msi"), downloadFolder.getChildFile ("`touch pwned`.msi") },
             std::pair { hostileFolder.getChildFile ("guide.pdf"), hostileFolder } })
    {
        SCOPED_TRACE (file.getFullPathName());
        velmarine_test::FakeProgram desktop ("xdg-open");
        ASSERT_TRUE (file.replaceWithText ("not a program"));
        auto product = addProduct ("VMHostile", "unused.bin");
        juce::ValueTree download (IDs::DOWNLOAD);
        download.setProperty (IDs::file, file.getFullPathName(), nullptr);
        product.appendChild (download, nullptr);

        // Called directly with success, without a transfer, so only the handling of the path is
        // tested.
        handleDownloadCompleted (shared->downloadsState, product, download, true);

        // The single argument must be the path exactly as written, with no part of it substituted.
        EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { opened.getFullPathName() });
        EXPECT_EQ (download[IDs::status].toString(), "installed");
        // Waits 200 ms so any command that had been started would have time to create its file
        // before the checks.
        velmarine_test::runMessageLoopFor (200);
        EXPECT_FALSE (workingFolder.getChildFile ("pwned").exists());
        EXPECT_FALSE (workingFolder.getChildFile ("pwned-folder").exists());
        products.removeChild (product, nullptr);
    }
}

TEST_F (FinishedDownloads, AContentFileThatCanBeNeitherMovedNorCopiedIsAnError)
{
    // A folder in the way at the target makes both the move and the copy fail, even for root.
    const auto blocker = velmarineContentFolder().getChildFile ("pack.content");
    // Creating inside/ also creates pack.content itself as a folder at the move's target.
    ASSERT_TRUE (blocker.getChildFile ("inside").createDirectory());

    auto product = startProductDownload ("VMPack", "pack.content");
    ASSERT_TRUE (waitForCompletion (product));
    expectLeftWithTheMoveError (product, "pack.content");
}

TEST_F (FinishedDownloads, ALateCompletionLeavesANewerDownloadOfTheProductAlone)
{
    slowDownFiles (50000);
    auto product = startProductDownload ("VMGuide", "first.pdf", 100000);
    const auto firstTask = getTask (getDownload (product));

    // A second download of the product replaces its DOWNLOAD child; the first one then fails.
    product.setProperty ("linuxURL64", services.getFileURL ("second.bin", 1000).toString (true), nullptr);
    ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
    const auto second = getDownload (product);
    // The first download is cancelled only after the second has replaced the DOWNLOAD child, so
    // the first one's failure arrives late.
    firstTask->cancelled = true;
    services.clearFaults();

    ASSERT_TRUE (waitForCompletion (product));
    // The first download's failure must not put an error on the second one's tree.
    EXPECT_FALSE (second.hasProperty (IDs::error));
    EXPECT_EQ (second[IDs::status].toString(), "downloading");
    EXPECT_EQ (second[IDs::file].toString(), downloadFolder.getChildFile ("second.bin").getFullPathName());
    // second.bin has no rule that runs or reveals it, so nothing is opened.
    EXPECT_TRUE (xdgOpen.getRuns().isEmpty());
}

TEST_F (FinishedDownloads, ACompletionAfterItsStateIsGoneTouchesNothing)
{
    slowDownFiles (0, 1000);

    // The last holder of the shared state lets go while the download runs: its completion comes
    // after the state and the downloader.
    {
        auto product = startProductDownload ("VMGuide", "guide.pdf", 100000);
        const auto download = getDownload (product);
        const auto task = getTask (download);
        // Waits until data flows, so the state is dropped while the download is in progress.
        ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return task->progress > 0.0; }));

        // Drops the last holder of the shared state; the downloader and the download state go with
        // it.
        shared.reset();
        velmarine_test::runMessageLoopFor (500);

        EXPECT_FALSE (download.hasProperty (IDs::error));
        // The completion that comes after the state is gone neither sets an error nor changes the
        // status.
        EXPECT_EQ (download[IDs::status].toString(), "downloading");
    }

    // A download state of its own goes while the downloader it used stays.
    {
        shared = makeSharedState();
        // A download state separate from the shared one, so it can be destroyed while the shared
        // downloader keeps running.
        auto state = std::make_unique<velmarine_utilities::DownloadsState> (settingsFile, products);
        auto product = addProduct ("VMManual", "manual.pdf");
        ASSERT_TRUE (downloadProduct (shared->downloader, *state, product).wasOk());
        const auto download = getDownload (product);

        state.reset();
        services.clearFaults();
        ASSERT_TRUE (waitForCompletion (product));

        EXPECT_FALSE (download.hasProperty (IDs::error));
        EXPECT_EQ (download[IDs::status].toString(), "downloading");
        // With its state gone, the completion does not record the product as downloaded.
        EXPECT_FALSE (isRecordedAsDownloaded (product));
    }

    EXPECT_TRUE (xdgOpen.getRuns().isEmpty());
}

TEST_F (FinishedDownloads, ACancelledDownloadsCompletionChangesNothing)
{
    slowDownFiles (50000);
    auto product = startProductDownload ("VMGuide", "guide.pdf", 100000);
    const auto download = getDownload (product);
    const auto task = getTask (download);

    // What the interface's cancel does.
    task->cancelled = true;
    // Removing the DOWNLOAD child along with the cancel; the test waits 800 ms so the completion
    // has time to arrive.
    product.removeChild (download, nullptr);
    velmarine_test::runMessageLoopFor (800);

    EXPECT_FALSE (download.hasProperty (IDs::error));
    EXPECT_FALSE (getDownload (product).isValid());
    EXPECT_FALSE (isRecordedAsDownloaded (product));
}

TEST_F (FinishedDownloads, TheHomeDownloadsFolderIsLookedForWhenTheFileHasFinished)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Both candidate names are removed, so no downloads folder exists when the rules are read.
    for (const auto* name : { "Downloads", "My Downloads" })
        ASSERT_TRUE (home.getChildFile (name).deleteRecursively());

    // The rules are read while the home folder has no downloads folder; one is made afterwards.
    DownloadBehaviour::getInstance().setRules (DownloadBehaviour::builtInRules);
    const auto homeDownloads = home.getChildFile ("Downloads");
    ASSERT_TRUE (homeDownloads.createDirectory());

    // The .vmpack goes to the home Downloads folder that was made after the rules were set, so the
    // folder is looked for when the file finishes.
    auto strings = startProductDownload ("VMStrings", "strings.vmpack");
    ASSERT_TRUE (waitForCompletion (strings));
    EXPECT_EQ (getDownload (strings)[IDs::status].toString(), "downloaded");
    EXPECT_EQ (
        getDownload (strings)[IDs::file].toString(), homeDownloads.getChildFile ("strings.vmpack").getFullPathName());
    EXPECT_TRUE (homeDownloads.getChildFile ("strings.vmpack").existsAsFile());
    EXPECT_TRUE (isRecordedAsDownloaded (strings));

    // Gone again when the next pack finishes: the download ends with an error, not in silence.
    ASSERT_TRUE (homeDownloads.deleteRecursively());
    auto samples = startProductDownload ("VMSamples", "samples.vmsamples");
    ASSERT_TRUE (waitForCompletion (samples));
    expectLeftWithTheMoveError (samples, "samples.vmsamples");
    EXPECT_TRUE (xdgOpen.getRuns().isEmpty());
}

TEST_F (FinishedDownloads, TheCompletionLeavesTheTreesToTheMessageThread)
{
    slowDownFiles (200000);
    auto product = startProductDownload ("VMGuide", "guide.pdf", 100000);
    const auto download = getDownload (product);

    // The helper follows both trees while the message loop runs, until the status leaves
    // "downloading"; the test then expects it to be "installed".
    EXPECT_TRUE (runMessageLoopFollowingTreesUntil (
        { product, download }, [&] { return download[IDs::status] != juce::var ("downloading"); }));
    EXPECT_EQ (download[IDs::status].toString(), "installed");
}
