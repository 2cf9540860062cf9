/*
 * Tests the download list panel over a fixture that starts product downloads through a shared
 * downloader and downloads state. Each test starts or adds downloads, runs the message loop until
 * rows appear or tasks end, and then checks several things: the row texts, the cancelled flags on
 * tasks, which path the open and reveal buttons hand to a fake "xdg-open", and the pixel bounds of
 * the layout. Rows update from their downloads asynchronously, so texts are read only after the
 * loop has run. A cancelled row is removed only after the click that caused it has returned.
 */
#include "app/engine/ProductDownloadFixture.h"
#include "app/panels/DownloadStates.h"
#include "app/panels/PanelTestSupport.h"
#include "support/InjectionWitness.h"

#include "engine/DownloadFolders.h"
#include "panels/Download.h"
#include "panels/DownloadList.h"
#include "panels/DownloadProgressComponent.h"

using namespace velmarine_test;

// The list is built over the fixture's own downloads state and downloader, so every download the
// fixture starts, and every task added to the task list, shows up as a row.
class DownloadListTest : public ProductDownloadFixture
{
protected:
    DownloadListTest()
    {
        // A width of 400 gives the rows the layout that the bounds checks in the layout test are
        // written against.
        list = std::make_unique<DownloadList> (shared->downloadsState, shared->downloader);
        list->setSize (400, 520);
    }

    // Destroys the list in the destructor body, while the look-and-feel member and the fixture's
    // shared state are still alive.
    ~DownloadListTest() override { list = nullptr; }

    /** Each row's name and status text, once the rows have caught up with their downloads. */
    juce::StringArray rowTexts()
    {
        // This is a fixed 150 ms wait, not a condition, so each call costs that time even when the
        // rows are already current.
        runMessageLoopFor (150);
        juce::StringArray texts;

        // A row that getRow returns null for is skipped, so the array can be shorter than
        // getNumRows.
        for (int i = 0; i < list->getNumRows(); ++i)
            if (auto* row = list->getRow (i))
                texts.add (row->nameLabel.getText() + ": " + row->statusLabel.getText());

        return texts;
    }

    /** Starts a product whose file stalls after its first kilobyte, so that it and everything queued
        behind it stay unfinished. */
    juce::ValueTree startStalledDownload (const juce::String& id)
    {
        // The slowdown is set before the product starts, so its very first transfer already
        // stalls; downloads started later in the same test stall too.
        slowDownFiles (0, 1000);
        return startProductDownload (id, id + ".pdf");
    }

    // The count must match exactly; callers ASSERT on the result, so a timeout ends the test
    // there.
    bool waitForRows (int count)
    {
        return runMessageLoopUntil ([&] { return list->getNumRows() == count; });
    }

    // Keeps the application's look and feel installed for the fixture's whole life, which the
    // colour and rendering checks depend on.
    ScopedApplicationLookAndFeel applicationLook;
    std::unique_ptr<DownloadList> list;
};

TEST_F (DownloadListTest, RowsStayAfterSuccessAndFailureAndShowTheirOutcome)
{
    EXPECT_EQ (list->getNumRows(), 0);
    EXPECT_TRUE (list->emptyLabel.isVisible());
    EXPECT_EQ (list->emptyLabel.getText(), "Downloads");

    const auto guide = startProductDownload ("VMGuide", "guide.pdf");
    // The -1 argument is what makes this download fail, as the expected "problem downloading" text
    // shows.
    const auto missing = startProductDownload ("VMMissing", "missing.pdf", -1);
    ASSERT_TRUE (waitForCompletion (guide));
    ASSERT_TRUE (waitForCompletion (missing));

    // The task list drops the complete handle; its row stays.
    const auto guideTask = getTask (getDownload (guide));
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            const auto tasks = shared->downloader.taskList.getTasks();
            return std::find (tasks.begin(), tasks.end(), guideTask) == tasks.end();
        }));
    // Rows keep the order their downloads were started in: the guide first, the missing file
    // second.
    EXPECT_EQ (rowTexts(),
        (juce::StringArray {
            "VMGuide product: Installed", "VMMissing product: There was a problem downloading this product" }));
    EXPECT_FALSE (list->emptyLabel.isVisible());

    // The colours are read through findColour, so each row must set them as colours on its own
    // progress bar.
    EXPECT_EQ (list->getRow (0)->progressBar.findColour (juce::ProgressBar::foregroundColourId), AppColours::blue);
    EXPECT_EQ (list->getRow (1)->progressBar.findColour (juce::ProgressBar::foregroundColourId), AppColours::green);
}

// Once a download has ended, failed or finished, nothing keeps watching it: the task list holds
// nothing of it and stops its timer, and neither its row nor a product row's strip polls it. A
// later change of the download (an installation) still reaches the row.
TEST_F (DownloadListTest, AFailedOrFinishedDownloadLeavesNothingRunning)
{
    const auto guide = startProductDownload ("VMGuide", "guide.pdf");
    const auto missing = startProductDownload ("VMMissing", "missing.pdf", -1);
    // The strips are built from the DOWNLOAD trees before either transfer ends, so they start out
    // following live tasks and must let go of them by themselves.
    const DownloadProgressComponent guideStrip (getDownload (guide)), missingStrip (getDownload (missing));
    ASSERT_TRUE (waitForRows (2));
    ASSERT_TRUE (waitForCompletion (guide));
    ASSERT_TRUE (waitForCompletion (missing));

    // The timer stops only some time after the tasks end, hence the wait rather than an immediate
    // check.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! shared->downloader.taskList.isTimerRunning(); }));
    EXPECT_TRUE (shared->downloader.taskList.getTasks().empty());

    // Each strip is checked both as a component and through its Download member, since either one
    // could still be polling.
    const auto nothingPolls = [&]
    {
        return ! list->getRow (0)->isFollowingTask() && ! list->getRow (1)->isFollowingTask()
            && ! guideStrip.isFollowingTask() && ! guideStrip.download.isFollowingTask()
            && ! missingStrip.isFollowingTask() && ! missingStrip.download.isFollowingTask();
    };

    EXPECT_TRUE (runMessageLoopUntil (nothingPolls));
    EXPECT_EQ (rowTexts(),
        (juce::StringArray {
            "VMGuide product: Installed", "VMMissing product: There was a problem downloading this product" }));
    // The strip keeps its full progress value after its task has gone.
    EXPECT_EQ (guideStrip.download.progress, 1.0);

    auto guideDownload = getDownload (guide);
    // Changing the status in the tree must still update the row, with no polling, and the second
    // nothingPolls check shows that the change did not start polling again.
    setDownloadStatus (guideDownload, DownloadStatus::installing);
    EXPECT_EQ (rowTexts()[0], "VMGuide product: Installing...");
    EXPECT_TRUE (nothingPolls());
}

TEST_F (DownloadListTest, QueuedDownloadsWaitAndCancelAllStopsEveryOne)
{
    // The first download stalls, so the second and third stay queued behind it for the rest of the
    // test.
    const auto first = startStalledDownload ("VMFirst");
    const auto second = startProductDownload ("VMSecond", "second.pdf");
    const auto third = startProductDownload ("VMThird", "third.pdf");
    ASSERT_TRUE (waitForRows (3));

    // The rows show their tasks as they poll them; the first stalls at its first kilobyte.
    const juce::StringArray stalledAndQueued { "VMFirst product: 24% Downloaded...", "VMSecond product: Queued...",
        "VMThird product: Queued..." };
    // rowTexts itself waits 150 ms, so each poll of this condition also gives the rows time to
    // catch up; on failure the last texts are printed.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rowTexts() == stalledAndQueued; }))
        << rowTexts().joinIntoString (" / ");

    // The tasks are taken before the click, because Cancel All empties the list at once.
    const auto tasks = list->getTasks();
    list->cancelAllButton.onClick();

    // Unlike a single row's cancel button, Cancel All removes every row synchronously.
    EXPECT_EQ (list->getNumRows(), 0);
    EXPECT_TRUE (list->emptyLabel.isVisible());

    // Cancelling also removes each product's DOWNLOAD child.
    for (const auto& product : { first, second, third })
        EXPECT_FALSE (getDownload (product).isValid());

    for (const auto& task : tasks)
        EXPECT_TRUE (task->cancelled);

    // The task list lets go of the cancelled tasks only later, on the message loop.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shared->downloader.taskList.getTasks().empty(); }));
}

TEST_F (DownloadListTest, ACancelledRowGoesAfterItsClickAndTheRowIsReusedForTheNextDownload)
{
    const auto first = startStalledDownload ("VMFirst");
    const auto second = startProductDownload ("VMSecond", "second.pdf");
    ASSERT_TRUE (waitForRows (2));
    // Gives both rows time to pick up their tasks before the click.
    runMessageLoopFor (100);

    // The last row is the one updateContent deletes: not while its own button is being clicked.
    auto* lastRow = list->getRow (1);
    ASSERT_NE (lastRow, nullptr);
    // The SafePointer becomes null when the button is deleted, which shows when the row actually
    // goes.
    juce::Component::SafePointer<juce::Component> clicked (&lastRow->cancelButton);
    lastRow->cancelButton.onClick();
    // Right after the click the button still exists, so the removal is deferred past the click
    // handler.
    EXPECT_NE (clicked.getComponent(), nullptr);

    ASSERT_TRUE (waitForRows (1));
    EXPECT_EQ (clicked.getComponent(), nullptr);
    EXPECT_FALSE (getDownload (second).isValid());
    EXPECT_TRUE (getDownload (first).isValid());

    // Cancelling the first row hands its component to the next download, which it then follows.
    const auto third = startProductDownload ("VMThird", "third.pdf");
    ASSERT_TRUE (waitForRows (2));
    auto* firstRow = list->getRow (0);
    firstRow->cancelButton.onClick();
    ASSERT_TRUE (waitForRows (1));

    // The list reuses its first row component: with rows [VMFirst, VMThird], cancelling VMFirst
    // leaves one row, and component 0 now follows VMThird's task. The trailing component is the
    // one deleted.
    EXPECT_EQ (list->getRow (0), firstRow);
    EXPECT_EQ (firstRow->task, getTask (getDownload (third)));
    // VMThird stalls as well, since the slowdown covers every file.
    const juce::StringArray stalled { "VMThird product: 24% Downloaded..." };
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rowTexts() == stalled; })) << rowTexts().joinIntoString (" / ");
}

TEST_F (DownloadListTest, ADownloadStartedAgainCanStillBeStopped)
{
    // The product is started again while its first download runs: two rows, one DOWNLOAD child.
    auto product = startStalledDownload ("VMAgain");
    ASSERT_TRUE (waitForRows (1));
    // Starting the product again while its first download runs gives a second row; the product's
    // DOWNLOAD child now names the newer task.
    ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
    ASSERT_TRUE (waitForRows (2));

    const auto firstTask = list->getTasks()[0];
    const auto secondTask = list->getTasks()[1];
    ASSERT_EQ (getTask (getDownload (product)), secondTask);

    // The first row stops its own task and leaves the newer download alone.
    list->getRow (0)->cancelButton.onClick();
    EXPECT_TRUE (firstTask->cancelled);
    ASSERT_TRUE (waitForRows (1));
    EXPECT_FALSE (secondTask->cancelled);
    EXPECT_EQ (getTask (getDownload (product)), secondTask);

    // "Cancel All" stops the downloads the list shows even when no product holds them.
    ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
    ASSERT_TRUE (waitForRows (2));
    const auto tasks = list->getTasks();
    list->cancelAllButton.onClick();

    for (const auto& task : tasks)
        EXPECT_TRUE (task->cancelled);

    EXPECT_EQ (list->getNumRows(), 0);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shared->downloader.taskList.getTasks().empty(); }));
}

TEST_F (DownloadListTest, OpenAndRevealActOnTheFileTheDownloadNames)
{
    // Two products of one name, and a content pack that the rules move away.
    auto one = addProduct ("VMOne", "one.bin");
    auto two = addProduct ("VMTwo", "two.bin");
    // With both names equal, open and reveal cannot tell the rows apart by name and must go by
    // each download's own file.
    one.setProperty (IDs::name, "Same Name", nullptr);
    two.setProperty (IDs::name, "Same Name", nullptr);
    // After completion this content pack ends up in the content folder, not the download folder,
    // as the moved-file check below confirms.
    auto pack = addProduct ("VMPack", "sounds.content");

    for (auto product : { one, two, pack })
    {
        ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        ASSERT_TRUE (waitForCompletion (product));
    }

    ASSERT_TRUE (waitForRows (3));
    const auto oneFile = downloadFolder.getChildFile ("one.bin");
    const auto movedPack = velmarineContentFolder().getChildFile ("sounds.content");
    ASSERT_TRUE (movedPack.existsAsFile());

    struct Case
    {
        int row;
        bool reveal;
        int answer;
        juce::String alert;
        juce::File desktopGets; // nothing when the desktop is not asked
    };

    // Row 2 is the pack. Opening it shows a "Content File" alert, and answering 0 runs nothing.
    // Revealing it and answering 1 reveals the content folder.
    const Case cases[] = {
        { 0, false, 0, {}, oneFile },
        { 0, true, 0, {}, downloadFolder.getFolder() },
        { 2, false, 0, "Content File", {} },
        { 2, true, 1, "Content File", velmarineContentFolder() },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.row) + (testCase.reveal ? " reveal" : " open"));
        FakeProgram desktop ("xdg-open");
        auto* row = list->getRow (testCase.row);
        (testCase.reveal ? row->revealButton : row->openButton).onClick();

        // When no alert is expected the wait is only 300 ms; when one is expected it gets 2000 ms
        // to appear.
        EXPECT_EQ (closeShownAlert (testCase.answer, testCase.alert.isEmpty() ? 300 : 2000), testCase.alert);

        // A default File means the desktop program is not checked for this case.
        if (testCase.desktopGets != juce::File())
        {
            EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { testCase.desktopGets.getFullPathName() });
        }
    }

    // A file deleted by hand is reported, not opened.
    ASSERT_TRUE (oneFile.deleteFile());
    FakeProgram desktop ("xdg-open");
    list->getRow (0)->openButton.onClick();
    EXPECT_EQ (closeShownAlert(), "Download File Doesn't Exist");
    runMessageLoopFor (200);
    EXPECT_TRUE (desktop.getRuns().isEmpty());
    movedPack.deleteFile();
}

TEST_F (DownloadListTest, AFinishedRowOpensTheFileItsOwnDownloadWroteAfterItsProductStartedAgain)
{
    auto product = startProductDownload ("VMAgain", "first.bin");
    ASSERT_TRUE (waitForCompletion (product));
    const auto first = downloadFolder.getChildFile ("first.bin");
    ASSERT_TRUE (first.existsAsFile());

    // Started again, from another file that is still arriving: the product holds the new download.
    slowDownFiles (0, 1000);
    // Points the product at a different, 100000-byte file that stalls while arriving, so only the
    // first download's file is complete.
    product.setProperty ("linuxURL64", services.getFileURL ("second.bin", 100000).toString (true), nullptr);
    ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
    ASSERT_TRUE (waitForRows (2));
    EXPECT_EQ (rowTexts()[0], "VMAgain product: 100% Downloaded...");

    // Row 0 still opens first.bin and reveals its folder, even though the product now holds the
    // newer download.
    const std::pair<bool, juce::File> cases[] = { { false, first }, { true, downloadFolder.getFolder() } };

    for (const auto& [reveal, desktopGets] : cases)
    {
        SCOPED_TRACE (reveal ? "reveal" : "open");
        FakeProgram desktop ("xdg-open");
        auto* row = list->getRow (0);
        (reveal ? row->revealButton : row->openButton).onClick();
        EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { desktopGets.getFullPathName() });
        // No alert may appear when the file exists.
        EXPECT_EQ (closeShownAlert (0, 300), juce::String());
    }

    // Its file deleted by hand: the row says so.
    ASSERT_TRUE (first.deleteFile());

    // Once the file is gone, both open and reveal report it missing and start nothing.
    for (const auto reveal : { false, true })
    {
        SCOPED_TRACE (reveal ? "reveal" : "open");
        FakeProgram desktop ("xdg-open");
        auto* row = list->getRow (0);
        (reveal ? row->revealButton : row->openButton).onClick();
        EXPECT_EQ (closeShownAlert(), "Download File Doesn't Exist");
        EXPECT_TRUE (desktop.getRuns().isEmpty());
    }
}

TEST_F (DownloadListTest, TheStripAndTheRowOpenRevealAndStartWithoutAShell)
{
    // Any command that a shell might run out of these names would create its file in this working
    // folder, which the checks at the end look for.
    const ScopedWorkingFolder workingFolder;

    // Finished downloads of a document and of a program, in a folder whose name is a command too.
    const auto hostileFolder = downloadFolder.getChildFile ("$(touch pwned-folder)");
    // The folder name, the document name and the program name are all strings a shell would
    // execute as commands.
    ASSERT_TRUE (hostileFolder.createDirectory());
    const DownloadState documentState { "document", "installed", {}, 1.0, "$(touch pwned).pdf", true, {}, {} };
    const DownloadState programState { "program", "installed", {}, 1.0, "`touch pwned`", true, {}, {} };
    const auto documentDownload = addDownloadInState (products, documentState, hostileFolder);
    const auto programDownload = addDownloadInState (products, programState, hostileFolder);
    const auto document = hostileFolder.getChildFile (documentState.fileName);
    const auto program = hostileFolder.getChildFile (programState.fileName);

    // The tasks are added by hand so the list shows rows for these downloads, which were not
    // started through the downloader.
    for (const auto& download : { documentDownload, programDownload })
        shared->downloader.taskList.addTask (Download::getTaskOf (download));

    // The program records the name it was started by, the record appearing whole.
    const auto startedBy = workingFolder.getChildFile ("started-by");
    // The script writes its $0 to a temporary file and then renames it, so the record appears
    // whole and the existence wait never reads a partial one.
    const auto script
        = juce::String ("#!/bin/sh\nprintf '%s' \"$0\" > \"RECORD.part\"\nmv \"RECORD.part\" \"RECORD\"\n");
    ASSERT_TRUE (program.replaceWithText (script.replace ("RECORD", startedBy.getFullPathName()), false, false, "\n"));
    ASSERT_TRUE (program.setExecutePermission (true));

    ASSERT_TRUE (waitForRows (2));
    DownloadProgressComponent documentStrip (documentDownload), programStrip (programDownload);

    struct Case
    {
        const char* panel;
        juce::Button& button;
        juce::File desktopGets; // nothing when the program starts itself
    };

    auto& documentRow = *list->getRow (0);
    auto& programRow = *list->getRow (1);
    // Opening a program starts it directly, not through xdg-open, so those cases expect no desktop
    // run.
    const Case cases[] = {
        { "row, open a document", documentRow.openButton, document },
        { "row, reveal", documentRow.revealButton, hostileFolder },
        { "row, start a program", programRow.openButton, {} },
        { "strip, open a document", documentStrip.openButton, document },
        { "strip, reveal", programStrip.revealButton, hostileFolder },
        { "strip, start a program", programStrip.openButton, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.panel);
        FakeProgram desktop ("xdg-open");
        // Deleting the record first means the wait below can only be satisfied by this click.
        startedBy.deleteFile();
        c.button.onClick();

        if (c.desktopGets != juce::File())
        {
            EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { c.desktopGets.getFullPathName() });
        }
        else
        {
            EXPECT_TRUE (runMessageLoopUntil ([&] { return startedBy.existsAsFile(); }, 10000));
            // The program must be started by its full path, exactly as it lies in the hostile
            // folder.
            EXPECT_EQ (startedBy.loadFileAsString(), program.getFullPathName());
            EXPECT_TRUE (desktop.getRuns().isEmpty());
        }

        // Neither file exists only if the names were passed as plain arguments and never run
        // through a shell.
        EXPECT_FALSE (workingFolder.getChildFile ("pwned").exists());
        EXPECT_FALSE (workingFolder.getChildFile ("pwned-folder").exists());
    }
}

TEST_F (DownloadListTest, OpenAndRevealDoNothingBeforeTheTransferEnds)
{
    startStalledDownload ("VMRunning");
    ASSERT_TRUE (waitForRows (1));
    FakeProgram desktop ("xdg-open");

    // While the transfer runs, open and reveal show no alert and start nothing.
    list->getRow (0)->openButton.onClick();
    list->getRow (0)->revealButton.onClick();

    EXPECT_EQ (closeShownAlert (0, 300), juce::String());
    EXPECT_TRUE (desktop.getRuns().isEmpty());
}

TEST_F (DownloadListTest, EveryStateRendersInItsRowAtTheListsLayout)
{
    ScopedTemporaryFolder files;

    // Every listed state is added straight to the task list, with no real transfer.
    for (const auto& state : downloadStates)
        shared->downloader.taskList.addTask (
            Download::getTaskOf (addDownloadInState (products, state, files.getFolder())));

    ASSERT_TRUE (waitForRows ((int) std::size (downloadStates)));
    // Each row is 40 high and the list reserves 28 below for Cancel All; for example, 10 states
    // give 428.
    list->setSize (400, 40 * (int) std::size (downloadStates) + 28);
    const auto texts = rowTexts();

    for (size_t i = 0; i < std::size (downloadStates); ++i)
        EXPECT_EQ (
            texts[(int) i], "Velmarine " + juce::String (downloadStates[i].name) + ": " + downloadStates[i].text);

    // A row of 40: buttons of 17 along the top right, the name 18 high, the status 17.
    auto* row = list->getRow (0);
    // Buttons sit right to left at width-18, width-35 and width-52, which leaves a 1 px margin on
    // the right. The labels are width-53 wide from x=1, stopping just before the open button. The
    // bar sits at y=37 and is 2 high, ending 1 px above the row's bottom.
    EXPECT_EQ (row->getBounds().getHeight(), 40);
    EXPECT_EQ (row->cancelButton.getBounds(), juce::Rectangle<int> (row->getWidth() - 18, 1, 17, 17));
    EXPECT_EQ (row->revealButton.getBounds(), juce::Rectangle<int> (row->getWidth() - 35, 1, 17, 17));
    EXPECT_EQ (row->openButton.getBounds(), juce::Rectangle<int> (row->getWidth() - 52, 1, 17, 17));
    EXPECT_EQ (row->nameLabel.getBounds(), juce::Rectangle<int> (1, 1, row->getWidth() - 53, 18));
    EXPECT_EQ (row->statusLabel.getBounds(), juce::Rectangle<int> (1, 19, row->getWidth() - 53, 17));
    EXPECT_EQ (row->progressBar.getBounds(), juce::Rectangle<int> (1, 37, row->getWidth() - 2, 2));
    // Cancel All keeps a 2 px margin: 396 = 400-4, and its top is height-26, which places it 2 px
    // above the bottom.
    EXPECT_EQ (list->cancelAllButton.getBounds(), juce::Rectangle<int> (2, list->getHeight() - 26, 396, 24));

    writeArtefact (renderComponent (*list, AppColours::background), "download-list-states.png");
}

// Builds its own products tree, state and downloader instead of using the fixture, so the list
// starts with no downloads at all.
TEST (DownloadListLayout, EmptyListShowsItsLabelCentredAboveCancelAll)
{
    ScopedApplicationLookAndFeel applicationLook;
    juce::ValueTree products ("PRODUCTS");
    velmarine_utilities::DownloadsState state (getSandboxFolder().getChildFile ("EmptyListSettings.xml"), products);
    Downloader downloader;
    DownloadList list (state, downloader);
    list.setSize (300, 400);

    // The list gets 400-28 = 372. The empty label is centred in it: (372-28)/2 = 172.
    EXPECT_EQ (list.list.getBounds(), juce::Rectangle<int> (0, 0, 300, 372));
    EXPECT_EQ (list.emptyLabel.getBounds(), juce::Rectangle<int> (0, 172, 300, 28));
    EXPECT_EQ (list.cancelAllButton.getBounds(), juce::Rectangle<int> (2, 374, 296, 24));
    EXPECT_TRUE (list.emptyLabel.isVisible());
    writeArtefact (renderComponent (list, AppColours::background), "download-list-empty.png");

    // At height 10 the button shrinks to 10-4 = 6 at y=2, rather than sitting at height-26 = -16.
    list.setSize (300, 10);
    EXPECT_EQ (list.cancelAllButton.getBounds(), juce::Rectangle<int> (2, 2, 296, 6));
}
