#include "app/panels/PanelTestSupport.h"

#include "app/panels/ProductPanelsFixture.h"
#include "panels/LeftSidePanel.h"
#include "panels/ProductItemComponent.h"

using velmarine_test::runMessageLoopFor;
using velmarine_test::runMessageLoopUntil;

namespace
{
// The window's content at its default size, with the side panel and the product list where the
// container puts them; the title bar and the download list are left empty.
struct SignedInView : juce::Component
{
    SignedInView (velmarine_utilities::DownloadsState& state, Downloader& downloader, const juce::ValueTree& view)
        : side (state, view)
        , list (view, state, downloader)
    {
        addAndMakeVisible (side);
        addAndMakeVisible (list);
        setSize (950, 680);
    }

    void resized() override
    {
        side.setBounds (0, 40, 170, 640);
        list.setBounds (170, 40, 590, 640);
    }

    LeftSidePanel side;
    ProductsList list;
};
} // namespace

TEST_F (ProductPanelsFixture, SignedInPanelsToPng)
{
    const velmarine_test::ScopedApplicationLookAndFeel lookAndFeel;
    const auto& catalogue = services.getCatalogue();

    // The demo account: installed, updated, ignored, hidden and new products.
    const std::map<juce::String, std::pair<juce::String, juce::String>> installed = {
        { "VelmarineStudio", { "2.4.1", "" } },
        { "TidewaterReverb", { "1.2.0", "" } },
        { "SeaGlassKeys", { "1.0.0", "1.0.2" } },
        { "HarbourDrums", { "2.0.0", "" } },
        { "MarinerCompressor", { "1.9.0", "" } },
    };

    for (const auto& id : catalogue.findAccount ("customer@example.com")->productIDs)
    {
        const auto* item = catalogue.findProduct (id);
        const auto versions = installed.count (id) > 0 ? installed.at (id) : std::pair<juce::String, juce::String>();
        auto product = addListedProduct ({ id, item->name, item->version, versions.first, versions.second,
            item->category, id == "CoastlineKit" ? "coastline.bin" : "", item->description });
        product.setProperty (IDs::sizeKB, item->sizeKB, nullptr);
    }

    view.setProperty (IDs::hiddenProductIDs, "LegacyBridge", nullptr);

    // One picture fails to arrive and shows the placeholder; one download is on its way.
    velmarine_services::Fault missing;
    missing.status = 404;
    services.setFault (velmarine_services::Routes::images + juce::String ("DeepCurrents"), missing);
    velmarine_services::Fault stalled;
    stalled.stallAfterBytes = 1500;
    services.setFault (velmarine_services::Routes::files + juce::String ("coastline.bin"), stalled);

    SignedInView window (shared->downloadsState, shared->downloader, view);
    shared->downloadsState.getProduct ("MasteringSuite").setProperty (IDs::expanded, true, nullptr);
    ASSERT_TRUE (
        downloadProduct (shared->downloader, shared->downloadsState, shared->downloadsState.getProduct ("CoastlineKit"))
            .wasOk());

    const char* names[] = { "all", "not-installed", "updates", "installed", "hidden" };

    for (int listType = 0; listType < 5; ++listType)
    {
        view.setProperty (IDs::productListType, listType, nullptr);
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                for (auto* row : visibleRows (window.list))
                    if (! row->getImageComponent().getImage().isValid())
                        return false;

                return true;
            },
            10000));
        runMessageLoopFor (600);

        // The screenshot as the window shows it: the side panel's light texts stand out from the
        // window's background, whatever the viewer draws behind the file.
        const auto saved = juce::ImageFileFormat::loadFrom (
            velmarine_test::writeArtefact (velmarine_test::renderOnWindowBackground (window),
                "product-panels-" + juce::String (names[listType]) + ".png"));
        EXPECT_TRUE (velmarine_test::isOpaque (saved)) << names[listType];
        EXPECT_GT (velmarine_test::countPixelsCloseTo (saved, window.side.getBounds().withSize (152, 42),
                       velmarine_test::over (AppColours::background, AppColours::white70), 8),
            10)
            << names[listType];
        EXPECT_EQ (window.list.getTitle(),
            juce::StringArray (
                { "All", "Not Installed", "Available Updates", "Installed Products", "Hidden Products" })[listType]);
    }

    getTask (getDownload (shared->downloadsState.getProduct ("CoastlineKit")))->cancelled = true;
}
