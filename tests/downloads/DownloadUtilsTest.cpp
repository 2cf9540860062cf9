/*
 * Tests the hand-off of a product download to another program. With a download manager path set,
 * the manager is started with the product id as its one argument. When the manager is missing, a
 * question box offers the browser instead; a browser answer opens the product's address with
 * xdg-open and records the download in the settings file. The fixture puts one product in a
 * products tree and builds a DownloadsState on a settings file in a temporary folder. Tests show
 * real alert windows, so TearDown closes any box still open.
 */
#include <support/FakeProgram.h>
#include <support/InjectionWitness.h>
#include <support/JucePrinters.h>
#include <support/TestEnvironment.h>

#include <gtest/gtest.h>

using namespace velmarine_utilities;
namespace IDs = velmarine_utilities::DownloadIDs;

namespace
{
/** A product and a state on a settings file of its own; the question box, when one is shown. */
class DownloadUtilsTest : public testing::Test
{
protected:
    // A box left open by a failed expectation would stay modal into the next test. Ending it with
    // 0, a result the answer tests show records nothing, and then running the loop for 50 ms lets
    // the window go before the folder is removed.
    void TearDown() override
    {
        if (auto* box = findQuestion())
            box->exitModalState (0);

        velmarine_test::runMessageLoopFor (50);
    }

    // Scans the top-level windows from the highest index down and returns the first AlertWindow
    // found, or nullptr when none is open.
    static juce::AlertWindow* findQuestion()
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return box;

        return nullptr;
    }

    // The box appears only once the message loop runs, so the loop is run until one exists. The
    // lookup is then repeated, and it gives nullptr if the wait gave up; callers ASSERT on that.
    static juce::AlertWindow* waitForQuestion()
    {
        velmarine_test::runMessageLoopUntil ([] { return findQuestion() != nullptr; });
        return findQuestion();
    }

    // Matches the exact button text and clicks the first match. If no button matches, the test is
    // marked failed but keeps running.
    static void pressButton (juce::AlertWindow& box, const juce::String& buttonText)
    {
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->getButtonText() == buttonText)
                return button->triggerClick();

        ADD_FAILURE() << "no button " << buttonText;
    }

    // Reads the settings file from disk rather than the state, so it shows what was actually
    // written. It gives an empty string when the file is missing or isn't XML.
    juce::String downloadedList() const
    {
        const auto xml = juce::parseXML (settingsFile);
        return xml != nullptr ? xml->getStringAttribute (IDs::downloaded) : juce::String();
    }

    velmarine_test::ScopedTemporaryFolder folder;
    // A new temporary folder per test, so each test starts with no recorded versions.
    const juce::File settingsFile = folder.getChildFile ("VelmarineDownloads.xml");
    juce::ValueTree products { "PRODUCTS" };
    // The space in the address is expected to reach the browser as %20.
    juce::ValueTree product { "PRODUCT",
        { { IDs::id, "synth" }, { IDs::version, "2.1" },
            { IDs::linuxURL, "https://www.velmarine.com/files/synth 2.1.tar.gz" } } };
    std::unique_ptr<DownloadsState> state;

    // The product is appended before the state is built so that the state sees it. ValueTree
    // copies share their data, so properties the tests later set on product reach the state's
    // tree.
    void SetUp() override
    {
        products.appendChild (product, nullptr);
        state = std::make_unique<DownloadsState> (settingsFile, products);
    }
};
} // namespace

// The ids are joined with single spaces after the prefix; an empty list leaves the prefix alone.
TEST (DownloadUtils, ProductIDArgumentNamesEveryProduct)
{
    EXPECT_EQ (DownloadUtils::createProductIDArgument ({}), "--productID=");
    EXPECT_EQ (DownloadUtils::createProductIDArgument ({ "synth" }), "--productID=synth");
    EXPECT_EQ (DownloadUtils::createProductIDArgument ({ "synth", "drums" }), "--productID=synth drums");
}

TEST_F (DownloadUtilsTest, TheDownloadManagerGetsTheProductIDAsOneArgument)
{
    const velmarine_test::FakeProgram manager ("Velmarine Download Manager");
    state->setDownloadManagerPath (manager.getFile().getFullPathName());

    const auto witness = folder.getChildFile ("pwned");
    // Each id holds shell syntax (a semicolon, $() and backticks, quotes, a backslash) that would
    // create the witness file if any part of it were run by a shell.
    const juce::String hostileIDs[] = { "x;touch " + witness.getFullPathName(),
        "$(touch " + witness.getFullPathName() + ")", "`touch " + witness.getFullPathName() + "` 'quoted\" \\" };

    for (const auto& id : hostileIDs)
    {
        product.setProperty (IDs::id, id, nullptr);
        DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (*state, product);
    }

    // Launches finish on their own time, so the test waits up to 10 s for three runs. It then runs
    // the loop for 300 ms more so that any extra run or box would show up before the checks.
    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return manager.getRuns().size() == 3; }, 10000));
    velmarine_test::runMessageLoopFor (300);

    juce::StringArray arguments;

    for (const auto& run : manager.getRuns())
    {
        EXPECT_EQ (run.size(), 1) << run.joinIntoString (" / ");
        arguments.add (run[0]);
    }

    // Runs may finish in any order, so both lists are sorted before they are compared.
    arguments.sort (false);
    juce::StringArray expected;

    for (const auto& id : hostileIDs)
        expected.add ("--productID=" + id);

    expected.sort (false);
    EXPECT_EQ (arguments, expected);
    // With the manager found, no browser question may be shown.
    EXPECT_FALSE (witness.exists()) << "a shell ran part of a product id";
    EXPECT_EQ (findQuestion(), nullptr);
}

// Result 1 is the browser answer.
TEST_F (DownloadUtilsTest, AnsweringDownloadInBrowserOpensAndRecordsTheDownload)
{
    const velmarine_test::FakeProgram browser ("xdg-open");
    DownloadUtils::BrowserAnswer answer (*state, product);

    // The answer still counts when the asker's state is gone.
    state.reset();
    // The answer still opens and records after state.reset(): it writes the settings file and sets
    // downloadedVersion on the product.
    answer.modalStateFinished (1);

    // The address reaches the browser percent-encoded, and the record is id|version.
    EXPECT_EQ (browser.waitForFirstRun(), juce::StringArray ({ "https://www.velmarine.com/files/synth%202.1.tar.gz" }));
    EXPECT_EQ (downloadedList(), "synth|2.1");
    EXPECT_EQ (product[IDs::downloadedVersion].toString(), "2.1");
}

TEST_F (DownloadUtilsTest, AnyOtherAnswerChangesNothing)
{
    const velmarine_test::FakeProgram browser ("xdg-open");

    // Each answer is a temporary that is destroyed at the end of its statement. Results 0, 2 and
    // -1 each leave both the browser and the file untouched.
    for (const auto result : { 0, 2, -1 })
        DownloadUtils::BrowserAnswer (*state, product).modalStateFinished (result);

    velmarine_test::runMessageLoopFor (300);
    EXPECT_TRUE (browser.getRuns().isEmpty());
    EXPECT_EQ (downloadedList(), "");
}

// The manager path names a file that does not exist in the folder, so the question box is shown.
TEST_F (DownloadUtilsTest, WithoutTheDownloadManagerTheBrowserIsOffered)
{
    const velmarine_test::FakeProgram browser ("xdg-open");
    state->setDownloadManagerPath (folder.getChildFile ("missing").getFullPathName());

    DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (*state, product);
    auto* box = waitForQuestion();
    ASSERT_NE (box, nullptr);

    // The box describes itself as its title, ". " and its message.
    EXPECT_EQ (box->getDescription(),
        "Unable to Find Download Manager. Please re-install the Velmarine Download Manager "
        "from www.velmarine.com or click below to download the item using a web browser.");
    // Cancel closes the box without starting the browser or writing a record.
    pressButton (*box, "Cancel");
    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([] { return findQuestion() == nullptr; }));
    EXPECT_TRUE (browser.getRuns().isEmpty());

    // A cancel is not remembered: the next launch asks again.
    DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (*state, product);
    box = waitForQuestion();
    ASSERT_NE (box, nullptr);
    pressButton (*box, "Download in Browser");
    EXPECT_EQ (browser.waitForFirstRun(), juce::StringArray ({ "https://www.velmarine.com/files/synth%202.1.tar.gz" }));
    EXPECT_EQ (downloadedList(), "synth|2.1");
}

TEST_F (DownloadUtilsTest, TheBrowserGetsTheAddressAsOneArgument)
{
    const velmarine_test::FakeProgram browser ("xdg-open");
    // A shell that ran the address would leave its witness in the working folder: the address holds
    // no path of the machine's, whose spaces would change what reaches the browser.
    const velmarine_test::ScopedWorkingFolder workingFolder;
    const auto witness = workingFolder.getChildFile ("pwned");
    // ${IFS} gives the shell a space, so the whole address is one shell word that would run touch
    // if a shell expanded it.
    product.setProperty (IDs::linuxURL, "https://x/$(touch${IFS}pwned).tar", nullptr);

    state->openDownloadInBrowser (product);

    // The address arrives unchanged, as a single argument.
    EXPECT_EQ (browser.waitForFirstRun(), juce::StringArray ({ product[IDs::linuxURL].toString() }));
    velmarine_test::runMessageLoopFor (300);
    EXPECT_FALSE (witness.exists()) << "a shell ran part of a download address";
    EXPECT_EQ (downloadedList(), "synth|2.1");
}

// The download is recorded only once a browser has actually started.
TEST_F (DownloadUtilsTest, NothingIsRecordedWhenNoBrowserStarts)
{
    const auto previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // PATH is set to the temporary folder, which holds no browser, so xdg-open cannot be found.
    setenv ("PATH", folder.getFolder().getFullPathName().toRawUTF8(), 1);
    state->openDownloadInBrowser (product);
    // PATH is restored right after the call, so later tests find their programs again.
    setenv ("PATH", previousPath.toRawUTF8(), 1);

    EXPECT_EQ (downloadedList(), "");
}
