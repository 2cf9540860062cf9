#pragma once

#include "app/engine/ProductDownloadFixture.h"
#include "panels/ProductsList.h"
#include "state/ViewState.h"

/** One product of a test account, as the panels see it. */
struct ListedProductFixture
{
    juce::String id, name, version;
    juce::String downloaded = {}; // the installed version; empty when not installed
    juce::String ignored = {};
    juce::var category = {}; // void: no category property
    juce::String fileName = {}; // the served file; id + ".deb" when empty
    juce::String description = {};
};

/** A signed-in account's shared state and VIEW tree, with products whose files and pictures the
    local services serve. */
class ProductPanelsFixture : public ProductDownloadFixture
{
protected:
    // Pictures cached by earlier tests, on disk and in the framework's memory, are not this test's.
    ProductPanelsFixture()
    {
        getImageCacheFolder().deleteRecursively();
        juce::ImageCache::releaseUnusedImages();
    }

    juce::ValueTree addListedProduct (const ListedProductFixture& spec)
    {
        auto product = addProduct (spec.id, spec.fileName.isNotEmpty() ? spec.fileName : spec.id + ".deb");
        product.setProperty (IDs::name, spec.name, nullptr);
        product.setProperty (IDs::version, spec.version, nullptr);
        product.setProperty (
            IDs::thumbnail, velmarine_services::Routes::thumbnailURL (services.getBaseURL(), spec.id), nullptr);

        if (! spec.category.isVoid())
            product.setProperty (IDs::category, spec.category, nullptr);

        if (spec.description.isNotEmpty())
            product.setProperty (IDs::description, spec.description, nullptr);

        if (spec.downloaded.isNotEmpty())
            shared->downloadsState.setDownloadedVersion (spec.id, spec.downloaded);

        if (spec.ignored.isNotEmpty())
            shared->downloadsState.setIgnoredVersion (spec.id, spec.ignored);

        return product;
    }

    void addListedProducts (std::initializer_list<ListedProductFixture> specs)
    {
        for (const auto& spec : specs)
            addListedProduct (spec);
    }

    std::unique_ptr<ProductsList> makeList (int width = 590, int height = 640)
    {
        auto list = std::make_unique<ProductsList> (view, shared->downloadsState, shared->downloader);
        list->setSize (width, height);
        return list;
    }

    /** The ids of the listed products, in display order. */
    static juce::StringArray listedIDs (ProductsList& list)
    {
        juce::StringArray ids;
        auto* root = list.getTreeView().getRootItem();

        for (int i = 0; i < root->getNumSubItems(); ++i)
            ids.add (root->getSubItem (i)->getUniqueName());

        return ids;
    }

    /** The rows the tree view has made, once it has laid itself out. */
    static std::vector<ProductsList::ProductItemComponent*> visibleRows (ProductsList& list);

    juce::ValueTree view { IDs::VIEW };
};
