// Times the product list at the sizes an account can reach, one section per part of it, and prints
// one table per section. Every figure is the median of a few rounds, in milliseconds, on the
// message thread as the application runs it (wall-clock and processor time). Measure with a
// Release build.

#include <velmarine_utilities/velmarine_utilities.h>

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
