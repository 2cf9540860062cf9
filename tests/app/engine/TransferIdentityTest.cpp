/*
 * Runs three kinds of transfer against one LocalServices server: a Downloader file download, a
 * product picture fetch and a DownloadBehaviour rules fetch. Each runs in its own block, so its
 * objects are destroyed before the next one starts. The server must then have recorded exactly
 * three requests. Each request must carry a single User-Agent header naming the application and
 * ApplicationInfo::version.
 */
#include "ApplicationInfo.h"
#include "engine/DownloadBehaviour.h"
#include "engine/Downloader.h"
#include "engine/ProductImages.h"
#include "state/Identifiers.h"

#include "services/LocalServices.h"
#include "services/Routes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using velmarine_test::runMessageLoopUntil;

// Some servers and CDNs refuse requests that do not say who sends them: a download, a product
// picture and the rules fetch each name the application and its version, once.
TEST (Transfers, EveryKindNamesTheApplicationAndItsVersion)
{
    velmarine_services::LocalServices services;
    velmarine_test::ScopedTemporaryFolder folder;

    {
        Downloader downloader;
        std::atomic<bool> finished { false };
        // Fetches a 1000-byte file into the temporary folder and waits up to 20 s for the
        // completion callback.
        downloader.startDownload ("product", services.getFileURL ("product.deb", 1000),
            folder.getChildFile ("product.deb"), [&] (bool) { finished = true; });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return finished.load(); }, 20000));
    }

    {
        velmarine_utilities::TaskRunner runner ("Images");
        juce::ValueTree product (IDs::PRODUCT);
        product.setProperty (IDs::id, "TidewaterReverb", nullptr);
        product.setProperty (IDs::thumbnail,
            velmarine_services::Routes::thumbnailURL (services.getBaseURL(), "TidewaterReverb"), nullptr);
        std::atomic<bool> delivered { false };
        // interest keeps the fetch wanted until the picture is delivered.
        const auto interest = downloadImageFromURL (runner, product, [&] (juce::Image) { delivered = true; });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return delivered.load(); }, 20000));
    }

    {
        // Points the rules fetch at the local server for the lifetime of this block.
        const velmarine_utilities::ScopedServiceEndpoints endpoints (services.getEndpoints());
        DownloadBehaviour rules;
        rules.startThread();
        ASSERT_TRUE (rules.waitForThreadToExit (20000));
    }

    const auto requests = services.getRequests();
    // Exactly three requests means no transfer retried or sent anything extra, so each header
    // check below covers one transfer.
    ASSERT_EQ (requests.size(), 3u);

    for (const auto& request : requests)
    {
        SCOPED_TRACE (request.path);
        EXPECT_EQ (request.getHeader ("User-Agent"), "Velmarine Download Manager/" + ApplicationInfo::version);
        EXPECT_EQ (request.countHeader ("User-Agent"), 1);
    }
}
