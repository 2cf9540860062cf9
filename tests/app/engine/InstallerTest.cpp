/*
 * Tests how the engine starts downloaded files and installers, using fake programs that report the
 * arguments they were run with and products added to the fixture's tree. Each silent-install case
 * ends with the download in error. The expected message depends on whether the installer could
 * then be opened for a manual install.
 */
#include "engine/Installer.h"
#include "app/engine/ProductDownloadFixture.h"

#include "support/JucePrinters.h"

class Installer : public ProductDownloadFixture
{
};

TEST_F (Installer, StartFileRunsProgramsThemselvesAndOpensDocuments)
{
    velmarine_test::FakeProgram desktop ("xdg-open");
    velmarine_test::FakeProgram installer ("installer $(id).run");

    EXPECT_TRUE (startFile (installer.getFile()));
    // The installer is run directly with no arguments, though its file name holds shell syntax.
    EXPECT_EQ (installer.waitForFirstRun(), juce::StringArray());

    const auto document = downloadFolder.getChildFile ("notes.txt");
    ASSERT_TRUE (document.replaceWithText ("text"));
    EXPECT_FALSE (openFileOrReveal (document));
    EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { document.getFullPathName() });
}

TEST_F (Installer, SilentInstallOpensTheInstallerForAManualInstallation)
{
    for (const bool opens : { true, false })
    {
        SCOPED_TRACE (opens ? "opened" : "not opened");
        auto product = addProduct ("VMTool", "tool.exe");
        juce::ValueTree download (IDs::DOWNLOAD);
        product.appendChild (download, nullptr);
        const auto installer = downloadFolder.getChildFile ("tool.exe");
        ASSERT_TRUE (installer.replaceWithText ("installer"));

        // Without any xdg-open on PATH the installer cannot be opened.
        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

        if (! opens)
            setenv ("PATH", "/nonexistent", 1);

        runInstallerSilentlyAsTask (shared->downloadsState, installer, product);
        // The status already reads installing once the task is queued, before the message loop
        // turns.
        EXPECT_EQ (download[IDs::status].toString(), "installing");
        EXPECT_TRUE (
            velmarine_test::runMessageLoopUntil ([&] { return download[IDs::status] != juce::var ("installing"); }));
        // PATH is restored right after the wait, so the checks below and the next pass run with
        // the original value.
        setenv ("PATH", path.toRawUTF8(), 1);

        EXPECT_EQ (download[IDs::status].toString(), "error");
        EXPECT_EQ (download[IDs::error].toString(),
            opens ? "There was a problem installing this product automatically, please complete installation manually"
                  : "There was a problem installing this product");
        EXPECT_FALSE (isRecordedAsDownloaded (product));
        // Removing the product lets the next pass add VMTool again from a clean state.
        products.removeChild (product, nullptr);
    }
}

TEST_F (Installer, TheInstallTaskLeavesTheTreesToTheMessageThread)
{
    auto product = addProduct ("VMTool", "tool.exe");
    juce::ValueTree download (IDs::DOWNLOAD);
    product.appendChild (download, nullptr);
    const auto installer = downloadFolder.getChildFile ("tool.exe");
    ASSERT_TRUE (installer.replaceWithText ("installer"));

    runInstallerSilentlyAsTask (shared->downloadsState, installer, product);
    // The loop is given both trees to follow while it waits for the status to leave installing.
    EXPECT_TRUE (runMessageLoopFollowingTreesUntil (
        { product, download }, [&] { return download[IDs::status] != juce::var ("installing"); }));
    EXPECT_EQ (download[IDs::status].toString(), "error");
}
