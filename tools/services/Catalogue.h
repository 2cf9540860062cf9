#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_services
{
/** A product's download for one platform: the product list attribute it is announced under
    ("linuxURL64", "windowsURL64", ...), the file's name and its size in bytes. */
struct CatalogueFile
{
    juce::String platform;
    juce::String name;
    juce::int64 bytes = 0;
};

/** One product the services sell. */
struct CatalogueProduct
{
    juce::String id, name, version, category, description;
    juce::int64 sizeKB = 0;
    std::vector<CatalogueFile> files;
};

/** A customer account and the products it may download. */
struct CatalogueAccount
{
    juce::String email, password;
    juce::StringArray productIDs;
};

/** What the local services know: products, accounts and the download rules they serve. It is read
    from a JSON file; the repository's catalogue.json is built in. */
struct Catalogue
{
    std::vector<CatalogueProduct> products;
    std::vector<CatalogueAccount> accounts;

    /** The download rules document, as JSON text. */
    juce::String downloadRules;

    /** The catalogue built from tools/services/catalogue.json. */
    static Catalogue getDefault();

    /** Adds numberOfProducts made-up products (ids "Generated00001" on, a mix of names, versions,
        categories with one or two names, descriptions and sizes, each with a Linux file) and an
        account of that e-mail and password that owns them, for trying the product list at scale. */
    void addGeneratedAccount (const juce::String& email, const juce::String& password, int numberOfProducts);

    /** The account of the scale scenario: addGeneratedAccount with this e-mail owns its products. */
    static constexpr const char* generatedAccountEmail = "collection@example.com";

    /** Reads a catalogue from JSON text into result. */
    static juce::Result parse (const juce::String& json, Catalogue& result);

    /** Reads a catalogue file into result. */
    static juce::Result load (const juce::File& file, Catalogue& result);

    /** Account e-mails compare without regard to case, as customers type them. */
    const CatalogueAccount* findAccount (const juce::String& email) const;
    const CatalogueProduct* findProduct (const juce::String& id) const;

    /** The size of the product file of that name, if any product has one. */
    std::optional<juce::int64> findFileSize (const juce::String& fileName) const;
};
} // namespace velmarine_services
