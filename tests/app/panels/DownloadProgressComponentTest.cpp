#include "app/panels/DownloadStates.h"
#include "app/panels/PanelTestSupport.h"
#include "app/engine/ProductDownloadFixture.h"

#include "panels/DownloadProgressComponent.h"

using namespace velmarine_test;

namespace
{
constexpr int stripWidth = 420, stripHeight = 24;

/** Stands in for the product row: owns the strip while its product has a DOWNLOAD child and
    deletes it as soon as the child goes. */
class StripOwner : private velmarine_utilities::ValueTreePropertyChangeListener
{
public:
    explicit StripOwner (juce::ValueTree productToWatch)
        : product (productToWatch)
        , strip (std::make_unique<DownloadProgressComponent> (product.getChildWithName (IDs::DOWNLOAD)))
    {
        strip->setSize (stripWidth, stripHeight);
        product.addListener (this);
    }

    ~StripOwner() override { product.removeListener (this); }

    juce::ValueTree product;
    std::unique_ptr<DownloadProgressComponent> strip;

private:
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int) override
    {
        if (child.hasType (IDs::DOWNLOAD))
            strip = nullptr;
    }
};

bool isChildOf (const juce::Component& child, const juce::Component& parent)
{
    return child.getParentComponent() == &parent && child.isVisible();
}
} // namespace

TEST (DownloadProgress, EveryStateReadsAndIsColouredAsItIs)
{
    ScopedApplicationLookAndFeel applicationLook;
    ScopedTemporaryFolder folder;
    juce::ValueTree products ("PRODUCTS");
    auto sheet = makeCanvas (stripWidth, (stripHeight + 4) * (int) std::size (downloadStates));
    int y = 0;

    for (const auto& state : downloadStates)
    {
        SCOPED_TRACE (state.name);
        const auto tree = addDownloadInState (products, state, folder.getFolder());

        const Download download (tree);
        EXPECT_EQ (download.getStatusText(), state.text);
        EXPECT_EQ (download.getProgressColour(), state.bar);

        DownloadProgressComponent strip (tree);
        strip.setSize (stripWidth, stripHeight);
        runMessageLoopFor (80); // the bar takes its value on its own timer

        const auto image = renderComponent (strip, AppColours::background);
        juce::Graphics (sheet).drawImageAt (image, 0, y);
        y += stripHeight + 4;

        // The bar's first pixel: filled in the status colour once anything arrived.
        const auto barPixel = image.getPixelAt (0, stripHeight - 1);
        const auto barBackground = over (AppColours::background, AppColours::blue.withMultipliedAlpha (0.2f));

        if (state.progress >= 0.0)
        {
            const auto expected = state.progress == 0.0 ? barBackground : state.bar;
            EXPECT_TRUE (isCloseTo (barPixel, expected, 4)) << barPixel.toDisplayString (true);
        }

        // Unknown length: stripes, partly the status colour and partly the background.
        if (state.progress < 0.0)
        {
            const juce::Rectangle<int> bar { 0, stripHeight - 2, stripWidth, 1 };
            const auto stripe = over (barBackground, state.bar.withMultipliedAlpha (0.85f));
            EXPECT_GT (countPixelsCloseTo (image, bar, stripe, 8), stripWidth / 5);
            EXPECT_GT (countPixelsCloseTo (image, bar, barBackground, 8), stripWidth / 5);
        }

        // Open and reveal only once the transfer is complete.
        EXPECT_EQ (isChildOf (strip.openButton, strip), state.progress >= 1.0);
        EXPECT_EQ (isChildOf (strip.revealButton, strip), state.progress >= 1.0);
        EXPECT_TRUE (isChildOf (strip.cancelButton, strip));
    }

    writeArtefact (sheet, "download-progress-states.png");
}

TEST (DownloadProgress, ButtonsSitAtTheRightEndOverTheText)
{
    juce::ValueTree products ("PRODUCTS");
    ScopedTemporaryFolder folder;
    DownloadProgressComponent strip (addDownloadInState (products, downloadStates[3], folder.getFolder()));
    strip.setSize (300, 24);

    EXPECT_EQ (strip.progressBar.getBounds(), juce::Rectangle<int> (0, 22, 300, 2));
    EXPECT_EQ (strip.cancelButton.getBounds(), juce::Rectangle<int> (280, 2, 20, 20));
    EXPECT_EQ (strip.openButton.getBounds(), juce::Rectangle<int> (260, 2, 20, 20));
    EXPECT_EQ (strip.revealButton.getBounds(), juce::Rectangle<int> (240, 2, 20, 20));
}

TEST (DownloadProgress, OpenAndRevealActOnTheFileOrSayWhyNot)
{
    ScopedApplicationLookAndFeel applicationLook;
    ScopedTemporaryFolder folder;
    juce::ValueTree products ("PRODUCTS");

    struct Case
    {
        int state; // index into downloadStates
        bool reveal;
        int answer; // the alert's button, if one shows
        juce::String alert; // the alert's title, empty for none
        bool desktopRuns;
    };

    const Case cases[] = {
        { 4, false, 0, {}, true }, // a finished document opens
        { 4, true, 0, {}, true }, // and is revealed
        { 9, false, 0, "Download File Doesn't Exist", false }, { 9, true, 0, "Download File Doesn't Exist", false },
        { 1, false, 0, "Download File Doesn't Exist", false }, // still running: no file yet
        { 8, false, 0, "Content File", false }, // a content pack is not opened
        { 8, true, 0, "Content File", false }, // nor revealed when the customer cancels
        { 8, true, 1, "Content File", true }, // but revealed when the customer asks
    };

    for (const auto& testCase : cases)
    {
        const auto& state = downloadStates[testCase.state];
        SCOPED_TRACE (juce::String (state.name) + (testCase.reveal ? ", reveal" : ", open"));
        FakeProgram desktop ("xdg-open");
        products.removeAllChildren (nullptr);
        DownloadProgressComponent strip (addDownloadInState (products, state, folder.getFolder()));

        (testCase.reveal ? strip.revealButton : strip.openButton).onClick();

        EXPECT_EQ (closeShownAlert (testCase.answer, testCase.alert.isEmpty() ? 300 : 2000), testCase.alert);

        if (testCase.desktopRuns)
        {
            const auto file = folder.getChildFile (state.fileName);
            EXPECT_EQ (desktop.waitForFirstRun(),
                juce::StringArray { (testCase.reveal ? file.getParentDirectory() : file).getFullPathName() });
        }
        else
        {
            runMessageLoopFor (200);
            EXPECT_TRUE (desktop.getRuns().isEmpty());
        }
    }

    const juce::File missing ("/downloads/My Product.pdf");
    EXPECT_EQ (Download::getMissingFileMessage (missing),
        "The downloaded file was not found at:\n\"/downloads/My Product.pdf\"\n\n"
        "This could be because the file has been deleted or there was a problem downloading.\n"
        "Try downloading again.");
}

class DownloadProgressWithDownloader : public ProductDownloadFixture
{
};

TEST_F (DownloadProgressWithDownloader, CancelStopsTheTaskAndTheStripGoesAfterItsClick)
{
    ScopedApplicationLookAndFeel applicationLook;
    slowDownFiles (0, 1000); // every file stalls after its first kilobyte

    auto product = startProductDownload ("VMStalled", "stalled.pdf");
    const auto task = getTask (getDownload (product));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return task->progress > 0.0; }));

    // The strip shows its task as it polls it.
    StripOwner owner (product);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return owner.strip->download.getStatusText() == "24% Downloaded..."; }))
        << owner.strip->download.getStatusText();

    // The strip's owner deletes it when the DOWNLOAD child goes: not while its button is clicked.
    juce::Component::SafePointer<juce::Component> button (&owner.strip->cancelButton);
    owner.strip->cancelButton.onClick();
    EXPECT_TRUE (task->cancelled);
    EXPECT_NE (button.getComponent(), nullptr);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return owner.strip == nullptr; }));
    EXPECT_FALSE (getDownload (product).isValid());

    // The task stops and leaves the list; nothing arrives.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shared->downloader.taskList.getTasks().empty(); }));
    EXPECT_FALSE (downloadFolder.getChildFile ("stalled.pdf").exists());
}

TEST_F (DownloadProgressWithDownloader, ADownloadOfUnknownLengthSaysItIsDownloading)
{
    velmarine_services::Fault fault;
    fault.length = velmarine_services::Fault::Length::chunked;
    fault.stallAfterBytes = 2000;
    services.setFault (velmarine_services::Routes::files, fault);

    auto product = startProductDownload ("VMStream", "stream.pdf");
    const auto task = getTask (getDownload (product));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return task->progress < 0.0; }));

    const Download download (getDownload (product));
    EXPECT_EQ (download.getStatusText(), "Downloading...");
    EXPECT_EQ (download.getProgressColour(), AppColours::green);
    task->cancelled = true;
}

TEST_F (DownloadProgressWithDownloader, ACancelLeavesADownloadStartedBeforeItTookEffectAlone)
{
    slowDownFiles (0, 1000);
    auto product = startProductDownload ("VMAgain", "again.pdf");
    StripOwner owner (product);

    // The removal waits for the click to end; the product is started again in between.
    owner.strip->cancelButton.onClick();
    ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
    const auto newer = getDownload (product);
    runMessageLoopFor (200);

    EXPECT_EQ (getDownload (product), newer);
    EXPECT_FALSE (getTask (newer)->cancelled);
    getTask (newer)->cancelled = true;
}
