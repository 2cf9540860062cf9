/*
 * Tests how ProductsList chooses, orders and sizes its rows, and what its header button starts.
 * Each test fills the fixture's products and VIEW tree, builds a list with makeList and reads the
 * rows back with listedIDs or visibleRows. The filter tests also check the static
 * shouldShowProduct against the rows. The bulk tests record each product's download node before
 * clicking the header button, so they can tell new downloads from old ones and put the old ones
 * back.
 */
#include "support/JucePrinters.h"

#include "app/panels/ProductPanelsFixture.h"
#include "panels/ProductItemComponent.h"

using velmarine_test::runMessageLoopFor;
using velmarine_test::runMessageLoopUntil;

// Walks every child component under the tree view, depth first, and collects the product rows it
// finds, then orders them by where they sit on screen.
std::vector<ProductsList::ProductItemComponent*> ProductPanelsFixture::visibleRows (ProductsList& list)
{
    std::vector<ProductsList::ProductItemComponent*> rows;
    // Held in a std::function so the lambda can call itself for each nested child.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // A row's own children are not searched; any other component is searched in turn.
            if (auto* row = dynamic_cast<ProductsList::ProductItemComponent*> (child))
                rows.push_back (row);
            else
                collect (*child);
        }
    };

    collect (list.getTreeView());
    std::sort (rows.begin(), rows.end(),
        [] (auto* a, auto* b) {
            return a->getScreenY() < b->getScreenY()
                || a->getParentComponent()->getY() < b->getParentComponent()->getY();
        });
    return rows;
}

namespace
{
// One filter case. A void listType leaves the property unset, hidden and disabledCategories are
// '|'-separated lists, and expected holds the ids in display order.
struct ListCase
{
    juce::var listType;
    juce::String hidden, search, disabledCategories;
    juce::StringArray expected;
    juce::String title = "All";
};
} // namespace

class ProductsListFilters : public ProductPanelsFixture
{
protected:
    ProductsListFilters()
    {
        addListedProducts ({
            { "A", "Alpha Reverb", "1.0", {}, {}, "Effects" },
            { "B", "Beta Synth", "2.0", "2.0", {}, "Instruments" },
            { "C", "Gamma Delay", "1.3", "1.2", {}, "Effects|Instruments" },
            { "D", "Delta Keys", "3.1", "3.0", "3.1", "" },
            { "H", "Hidden Pad", "1.0", {}, {}, "Effects" },
        });
    }
};

TEST_F (ProductsListFilters, ListTypeHiddenSearchAndCategoriesChooseAndOrderTheRows)
{
    // With no list type or type 0, updates come first (C), then ignored updates (D), then new (A),
    // then current (B). Types 2 and 3 and the unknown type 7 order by name, and type 7 has an
    // empty title. The hidden list (type 4) shows H even with search "zzz" and Effects turned off.
    // Search "DEL" matches without letter case. "None" turns off D's empty category. Hidden ids
    // match with letter case, so "b|h" hides nothing.
    const ListCase cases[] = {
        { {}, "H", "", "", { "C", "D", "A", "B" } },
        { 0, "H", "", "", { "C", "D", "A", "B" } },
        { 1, "H", "", "", { "A" }, "Not Installed" },
        { 2, "H", "", "", { "D", "C" }, "Available Updates" },
        { 3, "H", "", "", { "B", "D", "C" }, "Installed Products" },
        { 4, "H", "zzz", "Effects", { "H" }, "Hidden Products" },
        { 7, "H", "", "", { "A", "B", "D", "C" }, "" },
        { 0, "H", "DEL", "", { "C", "D" } },
        { 0, "", "pad", "", { "H" } },
        { 0, "H", "", "Effects", { "C", "D", "B" } },
        { 0, "H", "", "Effects|Instruments", { "D" } },
        { 0, "H", "", "None", { "C", "A", "B" } },
        { 0, "H", "", "Nothing|Such", { "C", "D", "A", "B" } },
        { 3, "B|H", "", "", { "D", "C" }, "Installed Products" },
        { 4, "B|H", "", "", { "B", "H" }, "Hidden Products" },
        { 4, "b|h", "", "", {}, "Hidden Products" },
        { 0, "b", "", "", { "C", "D", "A", "H", "B" } },
    };

    for (const auto& c : cases)
    {
        // A fresh VIEW tree for each case, so no property of an earlier case carries over into the
        // next list.
        view = juce::ValueTree (IDs::VIEW);

        if (! c.listType.isVoid())
            view.setProperty (IDs::productListType, c.listType, nullptr);

        view.setProperty (IDs::hiddenProductIDs, c.hidden, nullptr);
        view.setProperty (IDs::searchText, c.search, nullptr);
        view.setProperty (IDs::disabledCategories, c.disabledCategories, nullptr);

        auto list = makeList();
        const auto description
            = c.listType.toString() + " hidden=" + c.hidden + " search=" + c.search + " off=" + c.disabledCategories;
        EXPECT_EQ (listedIDs (*list), c.expected) << description;
        EXPECT_EQ (list->getTitle(), c.title) << description;

        // shouldShowProduct must agree with the rows for every product, including the ones left
        // out.
        for (const auto& product : shared->downloadsState.products)
            EXPECT_EQ (
                ProductsList::shouldShowProduct (product, view), c.expected.contains (product[IDs::id].toString()))
                << description << " " << product[IDs::id].toString();
    }
}

// The same list is kept throughout and must rebuild on each property change of the view.
TEST_F (ProductsListFilters, TheListFollowsEveryChangeOfTheView)
{
    auto list = makeList();
    EXPECT_EQ (listedIDs (*list), juce::StringArray ({ "C", "D", "A", "H", "B" }));
    EXPECT_EQ (list->getHeaderButton().getButtonText(), "Install/Update New");

    view.setProperty (IDs::productListType, 3, nullptr);
    EXPECT_EQ (listedIDs (*list), juce::StringArray ({ "B", "D", "C" }));
    EXPECT_EQ (list->getHeaderButton().getButtonText(), "Reinstall All");

    // "ta" matches Beta Synth and Delta Keys but not Gamma Delay.
    view.setProperty (IDs::searchText, "ta", nullptr);
    EXPECT_EQ (listedIDs (*list), juce::StringArray ({ "B", "D" }));

    // B is in Instruments and drops out. C is in Instruments too. D has an empty category and
    // stays.
    view.setProperty (IDs::disabledCategories, "Instruments", nullptr);
    EXPECT_EQ (listedIDs (*list), juce::StringArray ({ "D" }));

    // The hidden list reaches the list through the announcement of the list type.
    view.setProperty (IDs::hiddenProductIDs, "D", nullptr);
    EXPECT_EQ (listedIDs (*list), juce::StringArray ({ "D" }));
    view.sendPropertyChangeMessage (IDs::productListType);
    EXPECT_TRUE (listedIDs (*list).isEmpty());
}

// a's update is ignored, b has an update, c is not installed and d is current. That gives b, a, c,
// d.
TEST_F (ProductPanelsFixture, UpdatesComeFirstThenIgnoredUpdatesThenNewThenCurrent)
{
    addListedProducts ({
        { "a", "A", "2.0", "1.0", "2.0" },
        { "d", "D", "1.0", "1.0" },
        { "c", "C", "1.0" },
        { "b", "B", "2.0", "1.0" },
    });

    EXPECT_EQ (listedIDs (*makeList()), juce::StringArray ({ "b", "a", "c", "d" }));
}

// "item 9" comes before "Item 10" in natural order, without letter case.
TEST_F (ProductPanelsFixture, NamesSortNaturallyWithoutLetterCaseAndTheVelmarinePrefixCountsInTheList)
{
    addListedProducts ({
        { "i10", "Item 10", "1.0" },
        { "i9", "item 9", "1.0" },
        { "va", "Velmarine Alpha 2", "1.0" },
        { "a10", "alpha 10", "1.0" },
        { "zz", "Zephyr", "1.0" },
    });

    // In the list, "Velmarine Alpha 2" sorts under V, between Item and Zephyr.
    EXPECT_EQ (listedIDs (*makeList()), juce::StringArray ({ "a10", "i9", "i10", "va", "zz" }));

    const auto product = [this] (const char* id) { return shared->downloadsState.getProduct (id); };
    // compareProductNames drops the prefix: "Alpha 2" comes before "alpha 10" and "item 9", unlike
    // the list order above.
    const std::tuple<const char*, const char*, int> orders[] = {
        { "i9", "i10", -1 },
        { "va", "a10", -1 },
        { "va", "i9", -1 },
        { "zz", "va", 1 },
        { "i10", "i10", 0 },
    };

    for (const auto& [first, second, sign] : orders)
        EXPECT_EQ (juce::jlimit (-1, 1, compareProductNames (product (first), product (second))), sign)
            << first << " " << second;

    juce::ValueTree lowerCase (IDs::PRODUCT);
    lowerCase.setProperty (IDs::name, "velmarine alpha", nullptr);
    // The prefix is only dropped with its capital letter, so this name stays whole.
    EXPECT_EQ (getProductDisplayName (lowerCase), "velmarine alpha");
    EXPECT_EQ (getProductDisplayName (product ("va")), "Alpha 2");
}

namespace
{
// Gives ValueTree::sort the compareElements interface it needs, using compareProductNames.
struct FrameworkNameOrder
{
    static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        return compareProductNames (a, b);
    }
};

juce::StringArray childIDs (const juce::ValueTree& products)
{
    juce::StringArray ids;

    for (const auto& product : products)
        ids.add (product[IDs::id].toString());

    return ids;
}
} // namespace

// The hand-over's sort gives the framework's stable sort by compareProductNames: names that compare
// equal (letter case, the "Velmarine " prefix, white space) keep the order the service sent.
TEST (SortProductsByName, OrdersAsTheFrameworksStableSortByProductNames)
{
    // Fixed names that compare equal only through letter case, spacing, leading zeros or the
    // prefix. They test that equal names keep their first order.
    const juce::StringArray fixedNames { "Alpha", "alpha", "Velmarine Alpha", "Item 10", "item 9", "Item  9", "item 09",
        "Velmarine", "Velmarine velmarine Beta", "", " Alpha", "Zed 2b", "zed 2B",
        juce::String (juce::CharPointer_UTF8 ("\xc3\x84rger")), "10", "9", "#1" };
    // A fixed seed, so every run builds the same names.
    juce::Random random (11);
    const char* parts[] = { "Velmarine ", "alpha", "Alpha", "beta ", "9", "10", "09", " ", "x", "Z" };

    // Covers an empty tree, one product, only the fixed names, and 3000 products whose extra names
    // are random.
    for (const auto count : { 0, 1, (int) fixedNames.size(), 3000 })
    {
        juce::ValueTree products ("PRODUCTS"), expected ("PRODUCTS");

        for (int i = 0; i < count; ++i)
        {
            auto name = juce::String();

            // random.nextInt (4) gives 0 to 3, and the loop runs down to 0, so each random name
            // has one to four parts.
            if (i < fixedNames.size())
                name = fixedNames[i];
            else
                for (int part = random.nextInt (4); part >= 0; --part)
                    name += parts[random.nextInt ((int) std::size (parts))];

            juce::ValueTree product (IDs::PRODUCT);
            product.setProperty (IDs::id, "P" + juce::String (i), nullptr);
            product.setProperty (IDs::name, name, nullptr);
            products.appendChild (product, nullptr);
            // A copy, because a ValueTree node has only one parent and appending the same node
            // would move it out of products.
            expected.appendChild (product.createCopy(), nullptr);
        }

        FrameworkNameOrder order;
        // The true argument keeps equivalent items in order, so this is the stable reference sort.
        expected.sort (order, nullptr, true);
        sortProductsByName (products);

        EXPECT_EQ (childIDs (products), childIDs (expected)) << count << " products";
        // Sorting must neither lose nor duplicate children.
        EXPECT_EQ (products.getNumChildren(), count);
    }
}

// With no products, the root has no sub-items and the tree has no rows.
TEST_F (ProductPanelsFixture, AnEmptyListSaysSoBelowTheHeader)
{
    auto list = makeList();
    EXPECT_FALSE (list->getTreeView().getRootItem()->mightContainSubItems());
    EXPECT_EQ (list->getTreeView().getNumRowsInTree(), 0);

    // A transparent image the size of the list. The list paints itself into it, and the image is
    // then scanned for light pixels.
    juce::Image image (juce::Image::ARGB, list->getWidth(), list->getHeight(), true);
    {
        juce::Graphics g (image);
        list->paintEntireComponent (g, true);
    }

    // Some text is drawn under the header, centred at the top of the tree's area.
    bool drawn = false;

    // Scans x 200–399 and y 60–79 and stops at the first pixel brighter than half.
    for (int x = 200; x < 400 && ! drawn; ++x)
        for (int y = 60; y < 80 && ! drawn; ++y)
            drawn = image.getPixelAt (x, y).getBrightness() > 0.5f;

    EXPECT_TRUE (drawn);
}

TEST_F (ProductPanelsFixture, RowsAreFortyHighSixtyWithADownloadAndGrowWithTheirDescription)
{
    // A three-line description makes the expanded height depend on its text.
    addListedProduct ({ "A", "Alpha", "1.0", {}, {}, {}, "alpha.bin", "One line.\nTwo lines.\nThree lines." });
    auto list = makeList();
    auto* item = list->getTreeView().getRootItem()->getSubItem (0);
    auto product = shared->downloadsState.getProduct ("A");

    EXPECT_EQ (item->getItemHeight(), 40);
    product.setProperty (IDs::expanded, true, nullptr);
    const auto expanded = item->getItemHeight();
    // Expanded height is above 54 + 30 and below 54 + 70, so the three lines add some height
    // within that range.
    EXPECT_GT (expanded, 54 + 30);
    EXPECT_LT (expanded, 54 + 70);

    // A DOWNLOAD child adds 20 to the height whether the row is expanded or not. Collapsed, 40
    // becomes 60.
    product.appendChild (juce::ValueTree (IDs::DOWNLOAD), nullptr);
    EXPECT_EQ (item->getItemHeight(), expanded + 20);
    product.setProperty (IDs::expanded, false, nullptr);
    EXPECT_EQ (item->getItemHeight(), 60);
}

//==============================================================================
class BulkDownloads : public ProductPanelsFixture
{
protected:
    // Products in every state the bulk action tells apart; each download that is to have ended
    // has ended, and "running" is stalled on its way.
    BulkDownloads()
    {
        addListedProducts ({
            { "new", "New", "1.0" },
            { "update", "Update", "1.3", "1.2" },
            { "ignoredUpdate", "Ignored Update", "3.1", "3.0", "3.1" },
            { "current", "Current", "2.0", "2.0" },
            { "failed", "Failed", "1.0", {}, {}, {}, "failed.deb" },
            { "unhandled", "Unhandled", "1.0", {}, {}, {}, "unhandled.bin" },
            { "revealed", "Revealed", "1.0", {}, {}, {}, "revealed.pdf" },
            { "running", "Running", "1.0", {}, {}, {}, "running.bin" },
        });

        // The 404 makes "failed" end with an error on its download node.
        services.setFault (velmarine_services::Routes::files + juce::String ("failed.deb"), notFound());

        // Each download is awaited in turn, so these three have ended before the stalled one
        // starts.
        for (auto* id : { "failed", "unhandled", "revealed" })
        {
            auto product = shared->downloadsState.getProduct (id);
            EXPECT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
            EXPECT_TRUE (waitForCompletion (product)) << id;
        }

        // Stalls after 100 bytes, so "running" stays under way for the whole test.
        velmarine_services::Fault stalled;
        stalled.stallAfterBytes = 100;
        services.setFault (velmarine_services::Routes::files + juce::String ("running.bin"), stalled);
        auto running = shared->downloadsState.getProduct ("running");
        EXPECT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, running).wasOk());

        // Products that had no download get an invalid tree here, which later tells "none before"
        // apart.
        for (const auto& product : products)
            downloadsBefore[product[IDs::id].toString()] = getDownload (product);
    }

    // Cancels every task, including the stalled one and any left by a failed assertion, so none
    // outlives the fixture.
    ~BulkDownloads() override
    {
        for (const auto& task : shared->downloader.taskList.getTasks())
            task->cancelled = true;
    }

    static velmarine_services::Fault notFound()
    {
        velmarine_services::Fault fault;
        fault.status = 404;
        return fault;
    }

    /** The products whose download the click started, in the order started. The downloads it
        started are then cancelled and the earlier ones put back. */
    juce::StringArray clickHeaderButtonFor (const juce::var& listType, const juce::String& hidden)
    {
        view.setProperty (IDs::productListType, listType, nullptr);
        view.setProperty (IDs::hiddenProductIDs, hidden, nullptr);
        // A new list for each click, built from the list type and hidden ids just set.
        auto list = makeList();
        list->getHeaderButton().triggerClick();
        runMessageLoopFor (50);

        juce::StringArray started;

        // Going over the task list in its order gives the order the click started the downloads. A
        // product counts only if its current download node differs from the one recorded before.
        for (const auto& task : shared->downloader.taskList.getTasks())
            for (auto product : products)
                if (getTask (getDownload (product)) == task
                    && getDownload (product) != downloadsBefore[product[IDs::id].toString()])
                    started.add (product[IDs::id].toString());

        for (auto product : products)
        {
            const auto before = downloadsBefore[product[IDs::id].toString()];

            // Cancels and removes the new download, and restores the earlier one if there was one,
            // so each case starts from the same state.
            if (const auto now = getDownload (product); now != before)
            {
                getTask (now)->cancelled = true;
                product.removeChild (now, nullptr);

                if (before.isValid())
                    product.appendChild (before, nullptr);
            }
        }

        return started;
    }

    std::map<juce::String, juce::ValueTree> downloadsBefore;
};

// "unhandled" ends still marked downloading, yet every list that shows it starts it again.
// "running" is under way and is never started. In list 0, "current" and "revealed" are left out,
// while the installed list (3) starts them. With nothing hidden, the hidden list starts nothing.
// The unknown type 9 starts every unhidden product not under way.
TEST_F (BulkDownloads, EachListStartsItsProductsThatHaveNoDownloadUnderWay)
{
    ASSERT_TRUE (getDownload (shared->downloadsState.getProduct ("failed")).hasProperty (IDs::error));
    ASSERT_EQ (getDownload (shared->downloadsState.getProduct ("unhandled"))[IDs::status].toString(), "downloading");
    ASSERT_EQ (getDownload (shared->downloadsState.getProduct ("revealed"))[IDs::status].toString(), "installed");
    ASSERT_TRUE (isDownloadUnderWay (getDownload (shared->downloadsState.getProduct ("running"))));

    const std::tuple<int, const char*, juce::StringArray> cases[] = {
        { 0, "", { "new", "update", "ignoredUpdate", "failed", "unhandled" } },
        { 1, "", { "new", "failed", "unhandled" } },
        { 2, "", { "update", "ignoredUpdate" } },
        { 3, "", { "update", "ignoredUpdate", "current", "revealed" } },
        { 4, "", {} },
        { 0, "new|running|current", { "update", "ignoredUpdate", "failed", "unhandled" } },
        { 4, "new|running|current", { "new", "current" } },
        { 9, "update", { "new", "ignoredUpdate", "current", "failed", "unhandled", "revealed" } },
    };

    for (const auto& [listType, hidden, expected] : cases)
        EXPECT_EQ (clickHeaderButtonFor (listType, hidden), expected) << listType << " " << hidden;
}
