// Times the product list at the sizes an account can reach, one section per part of it, and prints
// one table per section. Every figure is the median of a few rounds, in milliseconds, on the
// message thread as the application runs it (wall-clock and processor time). Measure with a
// Release build.

#include "panels/DownloadManagerContainer.h"
#include "panels/LeftSidePanel.h"
#include "panels/ProductsList.h"
#include "state/DownloadStateAndDownloader.h"
#include "state/Identifiers.h"

#include "services/AccountService.h"

#include <cstdio>

namespace
{
using velmarine_utilities::DownloadsState;
namespace DownloadIDs = velmarine_utilities::DownloadIDs;

constexpr int downloadedRecords = 5000;

/** Wall-clock and processor time of one measured step, in milliseconds. On a busy machine the
    processor time is the steadier figure. */
struct Timing
{
    double wallMs = 0, cpuMs = 0;
};

double cpuNowMs()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

/** The medians of a few rounds, each prepared by prepare and then timed. */
Timing median (int rounds, const std::function<void()>& prepare, const std::function<void()>& measured)
{
    std::vector<double> wall, cpu;

    for (int round = 0; round < rounds; ++round)
    {
        prepare();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto cpuStart = cpuNowMs();
        measured();
        cpu.push_back (cpuNowMs() - cpuStart);
        wall.push_back (juce::Time::getMillisecondCounterHiRes() - wallStart);
    }

    const auto middle = [] (std::vector<double>& values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    };

    return { middle (wall), middle (cpu) };
}

void printRow (const char* measure, int products, Timing timing)
{
    std::printf ("| %-40s | %8d | %10.2f | %10.2f |\n", measure, products, timing.wallMs, timing.cpuMs);
}

void printTableHead (const char* title)
{
    std::printf ("\n%s\n| %-40s | %8s | %10s | %10s |\n|%s|%s|%s|%s|\n", title, "measure", "products", "ms", "cpu ms",
        std::string (42, '-').c_str(), std::string (10, '-').c_str(), std::string (12, '-').c_str(),
        std::string (12, '-').c_str());
}

juce::String productID (int index)
{
    return "product-" + juce::String (index);
}

/** An account's product list of that many products, each at version 2.0.0. */
juce::ValueTree makeProducts (int count)
{
    juce::XmlElement list ("PRODUCTS");

    for (int i = 0; i < count; ++i)
    {
        auto* product = list.createNewChildElement ("PRODUCT");
        product->setAttribute (DownloadIDs::id, productID (i));
        product->setAttribute (DownloadIDs::name, "Product " + juce::String (i));
        product->setAttribute (DownloadIDs::version, "2.0.0");
        product->setAttribute (DownloadIDs::sizeKB, 1024);
        product->setAttribute (DownloadIDs::linuxURL64, "https://example.com/files/" + productID (i) + ".zip");
    }

    return DownloadsState::createProductsTree (list);
}

/** A settings file whose downloaded list holds the records: products 0, 2, 4 ... at 1.0.0. */
juce::File makeSettingsFile (const juce::File& folder)
{
    const auto file = folder.getChildFile ("settings.xml");
    velmarine_utilities::VersionList::Map downloaded;

    for (int i = 0; i < downloadedRecords; ++i)
        downloaded[productID (i * 2).toStdString()] = "1.0.0";

    velmarine_utilities::GlobalSettings (file).setProperty (
        DownloadIDs::downloaded, velmarine_utilities::VersionList::toText (downloaded));
    return file;
}

//==============================================================================
void measureDownloadsState (const juce::File& folder)
{
    const auto settingsFile = makeSettingsFile (folder);
    const auto tableTitle = "Downloads state (" + juce::String (downloadedRecords) + " downloaded records)";
    printTableHead (tableTitle.toRawUTF8());

    for (const auto count : { 100, 1000, 10000 })
    {
        const auto products = makeProducts (count);
        std::unique_ptr<DownloadsState> state;

        printRow ("build the downloads state", count,
            median (
                5, [&] { state.reset(); }, [&] { state = std::make_unique<DownloadsState> (settingsFile, products); }));
    }

    {
        const auto products = makeProducts (10000);
        DownloadsState state (settingsFile, products);
        int next = 1;

        printRow ("record one download", 10000,
            median (
                21, [] {}, [&] { state.markAsDownloaded (products.getChild (next += 2)); }));
    }

    for (const auto count : { 1000, 10000 })
    {
        const auto products = makeProducts (count);
        DownloadsState state (settingsFile, products);

        printRow ("ignore all updates", count,
            median (
                3,
                [&]
                {
                    state.settings->setProperty (DownloadIDs::ignored, juce::String());

                    for (auto product : products)
                        product.removeProperty (DownloadIDs::ignoredVersion, nullptr);
                },
                [&] { state.ignoreAllUpdates (false); }));
    }
}

//==============================================================================
/** Runs the messages already posted (the tree view lays its rows out asynchronously), so that a
    measured step includes them. */
void runPostedMessages()
{
    bool done = false;
    juce::MessageManager::callAsync ([&done] { done = true; });

    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** The signed-in account of the services' generated scenario with that many products, as the
    account service sends it, and a settings file in which about 40 % of them are installed (a
    third of those with a newer version waiting, a fifth of those ignored). */
struct Account
{
    Account (int count, const juce::File& folder)
    {
        auto catalogue = velmarine_services::Catalogue::getDefault();
        catalogue.addGeneratedAccount (velmarine_services::Catalogue::generatedAccountEmail, "many products", count);

        using velmarine_services::AccountService;
        AccountService service (catalogue, "http://127.0.0.1:1");
        const auto bearer = juce::String (" Bearer ") + AccountService::applicationCredential;
        const auto answer = service.answer ({ { "Authorization:", bearer }, { "request", "getDownloadableProducts" },
                                                { "token", service.issueToken (catalogue.generatedAccountEmail) } },
            bearer.trimStart());
        products = DownloadsState::createProductsTree (*juce::parseXML (answer.body));

        velmarine_utilities::VersionList::Map downloaded, ignored;
        juce::Random random (count);
        juce::StringArray hidden;

        for (const auto& product : products)
        {
            const auto id = product[IDs::id].toString().toStdString();
            const auto version = product[IDs::version].toString();
            const auto chance = random.nextInt (100);

            if (chance < 26)
                downloaded[id] = version.toStdString();
            else if (chance < 40)
                downloaded[id] = "0.9";

            if (chance >= 26 && chance < 29)
                ignored[id] = version.toStdString();

            if (random.nextInt (100) < 5)
                hidden.add (product[IDs::id].toString());
        }

        settingsFile = folder.getChildFile ("settings-" + juce::String (count) + ".xml");
        velmarine_utilities::GlobalSettings settings (settingsFile);
        settings.setProperty ("downloaded", velmarine_utilities::VersionList::toText (downloaded));
        settings.setProperty ("ignored", velmarine_utilities::VersionList::toText (ignored));
        hiddenProductIDs = hidden.joinIntoString ("|");
    }

    juce::ValueTree products;
    juce::File settingsFile;
    juce::String hiddenProductIDs;
};

void measureProductListView (const juce::File& folder)
{
    printTableHead ("Product list and side panel (rebuilds include the tree view's layout of its rows)");

    for (const auto count : { 100, 1000, 10000 })
    {
        const Account account (count, folder);
        DownloadStateAndDownloader shared (DownloadsState (account.settingsFile, account.products));
        juce::ValueTree view (IDs::VIEW);
        view.setProperty (IDs::hiddenProductIDs, account.hiddenProductIDs, nullptr);

        {
            // The whole signed-in view, as a sign-in builds it: every panel, the product list's rows
            // and their first layout.
            const auto containerState = std::make_shared<DownloadStateAndDownloader> (
                DownloadsState (account.settingsFile, account.products));
            containerState->downloadsState.settings->setProperty (IDs::hiddenProductIDs, account.hiddenProductIDs);
            juce::ValueTree containerView (IDs::VIEW);
            std::unique_ptr<DownloadManagerContainer> container;

            printRow ("build the panel container", count,
                median (
                    5, [&] { container.reset(); },
                    [&]
                    {
                        container = std::make_unique<DownloadManagerContainer> (containerState, containerView);
                        container->setSize (950, 640);
                        runPostedMessages();
                    }));
        }

        ProductsList list (view, shared.downloadsState, shared.downloader);
        list.setSize (590, 640);
        LeftSidePanel side (shared.downloadsState, view);
        side.setSize (170, 640);
        runPostedMessages();

        const char* rebuilds[] = { "rebuild \"All\"", "rebuild \"Not installed\"", "rebuild \"Available updates\"",
            "rebuild \"Installed products\"", "rebuild \"Hidden products\"" };

        for (int type = 0; type < 5; ++type)
        {
            view.setProperty (IDs::productListType, type, nullptr);
            runPostedMessages();
            printRow (rebuilds[type], count,
                median (
                    7, [] {},
                    [&]
                    {
                        list.refresh();
                        runPostedMessages();
                    }));
        }

        view.setProperty (IDs::productListType, 0, nullptr);
        const char* keystrokes[] = { "c", "co", "cor" };
        int next = 0;

        printRow ("one search keystroke (\"All\")", count,
            median (
                7, [&] { view.setProperty (IDs::searchText, "", nullptr); },
                [&]
                {
                    view.setProperty (IDs::searchText, keystrokes[next++ % 3], nullptr);
                    runPostedMessages();
                }));
        view.setProperty (IDs::searchText, "", nullptr);
        runPostedMessages();

        printRow ("side panel counts", count,
            median (
                7, [] {}, [&] { side.updateCounts(); }));

        // A scroll by one page, painted, at points from the top to the bottom of the list: the
        // tree view finds the rows in view by walking from its first row, so a page costs more the
        // further down it is.
        auto& treeView = list.getTreeView();
        auto& viewport = *treeView.getViewport();
        juce::Image canvas (juce::Image::ARGB, treeView.getWidth(), treeView.getHeight(), true);
        const auto bottom = viewport.getViewedComponent()->getHeight() - viewport.getViewHeight();
        const std::pair<const char*, double> places[] = {
            { "scroll one page at the top", 0.0 },
            { "scroll one page at a quarter", 0.25 },
            { "scroll one page halfway", 0.5 },
            { "scroll one page at the bottom", 1.0 },
        };

        for (const auto& [measure, fraction] : places)
        {
            const auto y = juce::roundToInt (bottom * fraction);
            printRow (measure, count,
                median (
                    3, [&] { viewport.setViewPosition (0, juce::jmax (0, y - viewport.getViewHeight())); },
                    [&]
                    {
                        viewport.setViewPosition (0, y);
                        juce::Graphics g (canvas);
                        treeView.paintEntireComponent (g, false);
                    }));
        }
    }
}

struct Section
{
    const char* name;
    std::function<void (const juce::File& folder)> measure;
};
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    const Section sections[] = {
        { "downloads state", measureDownloadsState },
        { "product list view", measureProductListView },
    };

    for (const auto& section : sections)
    {
        std::printf ("\n## %s\n", section.name);
        const juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        section.measure (folder.getFile());
        folder.getFile().deleteRecursively();
    }

    return 0;
}
