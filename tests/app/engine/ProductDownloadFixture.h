#pragma once

#include "engine/DownloadBehaviour.h"
#include "state/DownloadStateAndDownloader.h"
#include "state/Identifiers.h"
#include "engine/ProductDownloads.h"
#include "state/DownloadStatus.h"
#include "state/SharedPtrWrapper.h"

#include "services/LocalServices.h"
#include "services/Routes.h"
#include "support/FakeProgram.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

/** A signed-in account's shared state on a settings file of its own, with products whose files the
    local services serve, downloads going to a folder of the test's, and the built-in download
    rules in force. */
class ProductDownloadFixture : public ::testing::Test
{
protected:
    ProductDownloadFixture()
    {
        // The rules' one fetch finds no rules, so that the built-in ones stay.
        velmarine_services::Fault noRules;
        noRules.status = 404;
        services.setFault (velmarine_utilities::ServiceEndpoints::downloadRulesPath, noRules);

        {
            const velmarine_utilities::ScopedServiceEndpoints endpoints (services.getEndpoints());
            EXPECT_TRUE (DownloadBehaviour::getInstance().waitForThreadToExit (20000));
        }

        DownloadBehaviour::getInstance().setRules (DownloadBehaviour::builtInRules);
        shared = makeSharedState();
        setDownloadLocation (downloadFolder.getFolder().getFullPathName());
    }

    std::shared_ptr<DownloadStateAndDownloader> makeSharedState()
    {
        return std::make_shared<DownloadStateAndDownloader> (
            velmarine_utilities::DownloadsState (settingsFile, products));
    }

    void setDownloadLocation (const juce::var& location)
    {
        shared->downloadsState.settings->setProperty (IDs::downloadLocation, location);
    }

    /** A product whose Linux download is the services' file of that name and size (a size of -1
        gives a file the services do not have). */
    juce::ValueTree addProduct (const juce::String& id, const juce::String& fileName, juce::int64 size = 4096,
        const juce::String& version = "1.2.0")
    {
        juce::ValueTree product (IDs::PRODUCT);
        product.setProperty (IDs::id, id, nullptr);
        product.setProperty (IDs::name, id + " product", nullptr);
        product.setProperty (IDs::version, version, nullptr);
        product.setProperty ("linuxURL64", services.getFileURL (fileName, size).toString (true), nullptr);
        products.appendChild (product, nullptr);
        return product;
    }

    /** Adds a product and starts its download. */
    juce::ValueTree startProductDownload (const juce::String& id, const juce::String& fileName, juce::int64 size = 4096)
    {
        auto product = addProduct (id, fileName, size);
        EXPECT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        return product;
    }

    /** Makes every product file arrive at the given pace, or stall after the given bytes. */
    void slowDownFiles (juce::int64 bytesPerSecond, std::optional<juce::int64> stallAfterBytes = {})
    {
        velmarine_services::Fault fault;
        fault.bytesPerSecond = bytesPerSecond;
        fault.stallAfterBytes = stallAfterBytes;
        services.setFault (velmarine_services::Routes::files, fault);
    }

    static juce::ValueTree getDownload (const juce::ValueTree& product)
    {
        return product.getChildWithName (IDs::DOWNLOAD);
    }

    static std::shared_ptr<velmarine_utilities::TaskHandle> getTask (const juce::ValueTree& download)
    {
        return SharedPtrWrapper<velmarine_utilities::TaskHandle>::fromVar (download[IDs::task]);
    }

    /** Runs the message loop until the product's download has ended and its completion has been
        handled. */
    static bool waitForCompletion (const juce::ValueTree& product)
    {
        const auto download = getDownload (product);
        const auto task = getTask (download);

        if (task == nullptr)
            return false;

        const auto ended = velmarine_test::runMessageLoopUntil (
            [&] { return task->progress >= 1.0 || download.hasProperty (IDs::error); }, 20000);

        // The completion is posted right after the progress reaches 1.
        velmarine_test::runMessageLoopFor (300);
        return ended;
    }

    /** Runs the message loop until the condition holds, meanwhile listening to the trees through
        handles of their own, as product rows do. A worker thread that copied, moved or destroyed
        one of these trees would race with that, which ThreadSanitizer reports. The handles are made
        once: copying a tree here as well would order the worker's access after this thread's. */
    static bool runMessageLoopFollowingTreesUntil (
        std::vector<juce::ValueTree> handles, const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        struct Follower : juce::ValueTree::Listener
        {
        } follower;

        return velmarine_test::runMessageLoopUntil (
            [&]
            {
                for (int i = 0; i < 50; ++i)
                {
                    for (auto& handle : handles)
                    {
                        handle.addListener (&follower);
                        handle.removeListener (&follower);
                    }
                }

                return condition();
            },
            timeoutMs);
    }

    static bool isRecordedAsDownloaded (const juce::ValueTree& product)
    {
        return velmarine_utilities::DownloadsState::getVersions (product).downloadedVersion
            == product[IDs::version].toString();
    }

    velmarine_services::LocalServices services;
    velmarine_test::ScopedTemporaryFolder downloadFolder;
    velmarine_test::FakeProgram xdgOpen { "xdg-open" };
    // The test's own: versions that another test recorded (the lists only grow) are not this one's.
    velmarine_test::ScopedTemporaryFolder settingsFolder;
    juce::File settingsFile { settingsFolder.getChildFile ("VelmarineDownloads.xml") };
    juce::ValueTree products { "PRODUCTS" };
    std::shared_ptr<DownloadStateAndDownloader> shared;
};
