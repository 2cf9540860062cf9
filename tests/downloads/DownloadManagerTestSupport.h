#pragma once

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace velmarine_test
{
/** Every component of type T in the hierarchy under root, root included, depth first. */
template <typename T> std::vector<T*> findAllComponents (juce::Component& root)
{
    std::vector<T*> found;

    if (auto* match = dynamic_cast<T*> (&root))
        found.push_back (match);

    for (auto* child : root.getChildren())
        for (auto* match : findAllComponents<T> (*child))
            found.push_back (match);

    return found;
}

/** The first component of type T under root, or null. */
template <typename T> T* findComponent (juce::Component& root)
{
    const auto all = findAllComponents<T> (root);
    return all.empty() ? nullptr : all.front();
}

/** The button under root that shows this text, or null. */
inline juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    for (auto* button : findAllComponents<juce::Button> (root))
        if (button->getButtonText() == text)
            return button;

    return nullptr;
}

/** A product element of the account's product list. */
struct ProductFixture
{
    juce::String id;
    juce::String name;
    juce::String version;
    juce::String linuxURL = "https://downloads.example.com/product.tar.gz";
};

/** The account's product-list document for these products. */
inline std::unique_ptr<juce::XmlElement> makeProductsXml (const std::vector<ProductFixture>& products)
{
    auto root = std::make_unique<juce::XmlElement> ("PRODUCTS");

    for (const auto& product : products)
    {
        auto* element = root->createNewChildElement ("PRODUCT");
        element->setAttribute ("id", product.id);
        element->setAttribute ("name", product.name);
        element->setAttribute ("version", product.version);
        element->setAttribute ("linuxURL", product.linuxURL);
    }

    return root;
}

/** A panel on a settings file of its own, counting its owner callbacks. */
struct PanelFixture
{
    explicit PanelFixture (const juce::String& settingsXml = "<SETTINGS/>", const juce::String& loginMessage = {})
    {
        settingsFile.getParentDirectory().createDirectory();
        settingsFile.replaceWithText (settingsXml);
        panel = std::make_unique<velmarine_utilities::DownloadManager> (
            velmarine_utilities::DownloadManager::Mode::downloadsList, settingsFile, "default@example.com",
            [this] { ++stateChanges; }, loginMessage);
        panel->setSize (600, 480);
    }

    velmarine_utilities::DownloadManager::LoginPage* getLoginPage()
    {
        return findComponent<velmarine_utilities::DownloadManager::LoginPage> (*panel);
    }

    velmarine_utilities::DownloadManager::DownloadsList* getDownloadsList()
    {
        return findComponent<velmarine_utilities::DownloadManager::DownloadsList> (*panel);
    }

    /** Hands the document to the panel and waits until its list shows. */
    velmarine_utilities::DownloadManager::DownloadsList* showProducts (std::unique_ptr<juce::XmlElement> productsXml)
    {
        // The new list may take the old one's address: the old one is known to be gone once the
        // safe pointer to it has been cleared.
        auto* previous = getDownloadsList();
        juce::Component::SafePointer<juce::Component> previousList (previous);
        panel->createDownloadsList (std::move (productsXml));
        runMessageLoopUntil (
            [&] { return getDownloadsList() != nullptr && (previous == nullptr || previousList == nullptr); });
        return getDownloadsList();
    }

    juce::String readSettingsAttribute (const juce::String& name) const
    {
        const auto xml = juce::parseXML (settingsFile);
        return xml != nullptr ? xml->getStringAttribute (name) : juce::String();
    }

    ScopedTemporaryFolder folder;
    juce::File settingsFile = folder.getChildFile ("Velmarine/VelmarineDownloads.xml");
    int stateChanges = 0;
    std::unique_ptr<velmarine_utilities::DownloadManager> panel;
};
} // namespace velmarine_test
