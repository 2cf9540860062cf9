#include "support/JucePrinters.h"

#include "app/panels/ProductPanelsFixture.h"
#include "panels/ProductItemComponent.h"

#include "services/Thumbnails.h"

using velmarine_test::runMessageLoopFor;
using velmarine_test::runMessageLoopUntil;

namespace
{
// Products of the services' catalogue, whose pictures the services have.
constexpr const char* pictured[]
    = { "TidewaterReverb", "SeaGlassKeys", "DriftwoodDelay", "DeepCurrents", "HarbourDrums", "OrchestralDepths" };
} // namespace

class ProductRowLifetime : public ProductPanelsFixture
{
protected:
    ProductRowLifetime()
    {
        for (auto* id : pictured)
        {
            addListedProduct ({ id, services.getCatalogue().findProduct (id)->name, "1.0" });
        }

        velmarine_services::Fault slow;
        slow.delayMs = 150;
        services.setFault (velmarine_services::Routes::images, slow);
    }

    bool allPicturesStored()
    {
        for (const auto& product : products)
            if (! product.hasProperty (IDs::image))
                return false;

        return true;
    }

    static int storedPictureWidth (const juce::ValueTree& product)
    {
        const auto image = SharedPtrWrapper<juce::Image>::fromVar (product[IDs::image]);
        return image != nullptr ? image->getWidth() : 0;
    }
};

TEST_F (ProductRowLifetime, PicturesArriveWhileTheCustomerTypes)
{
    auto list = makeList();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return visibleRows (*list).size() == std::size (pictured); }));
    const std::weak_ptr<ProductImageRunner> runner = ProductImageRunner::getShared();

    // Every keystroke rebuilds the rows while pictures are on their way; every name holds a space.
    for (int keystroke = 0; keystroke < 8; ++keystroke)
    {
        view.setProperty (IDs::searchText, keystroke % 2 == 0 ? " " : "", nullptr);
        runMessageLoopFor (60);
    }

    EXPECT_FALSE (runner.expired());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return allPicturesStored(); }, 20000));

    for (const auto& product : products)
        EXPECT_EQ (storedPictureWidth (product), velmarine_services::Thumbnails::size) << product[IDs::id].toString();

    for (auto* row : visibleRows (*list))
        EXPECT_EQ (row->getImageComponent().getImage().getWidth(), velmarine_services::Thumbnails::size);
}

TEST_F (ProductRowLifetime, RowsGoneWhilePicturesAndDownloadsRunAreNeverTouched)
{
    auto list = makeList (590, 110);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! visibleRows (*list).empty(); }));

    // Scroll the rows out, rebuild the list twice, start a download from a row and drop it, all
    // while the pictures are still on their way.
    list->getTreeView().getViewport()->setViewPosition (0, 10000);
    runMessageLoopFor (30);
    view.setProperty (IDs::searchText, "e", nullptr);
    runMessageLoopFor (30);
    view.setProperty (IDs::productListType, 1, nullptr);
    runMessageLoopFor (30);

    auto rows = visibleRows (*list);
    ASSERT_FALSE (rows.empty());
    const auto menu = rows[0]->createVersionMenu();
    rows[0]->showDownloadMenu();
    view.setProperty (IDs::searchText, "", nullptr);
    list.reset();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        it.getItem().action();

    // What was on its way arrives in the product trees alone.
    runMessageLoopFor (1000);

    for (const auto& product : products)
        EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (product).ignoredVersion, "");
}
