#include "Catalogue.h"

namespace velmarine_services
{
extern const char defaultCatalogueJSON[];
extern const int defaultCatalogueJSONSize;

namespace
{
juce::String text (const juce::var& object, const char* key)
{
    return object.getProperty (key, {}).toString();
}

CatalogueProduct readProduct (const juce::var& json)
{
    CatalogueProduct product;
    product.id = text (json, "id");
    product.name = text (json, "name");
    product.version = text (json, "version");
    product.category = text (json, "category");
    product.description = text (json, "description");
    product.sizeKB = (juce::int64) json.getProperty ("sizeKB", 0);

    if (auto* files = json.getProperty ("files", {}).getDynamicObject())
        for (auto& platform : files->getProperties())
            product.files.push_back ({ platform.name.toString(), text (platform.value, "name"),
                (juce::int64) platform.value.getProperty ("bytes", 0) });

    return product;
}

CatalogueAccount readAccount (const juce::var& json)
{
    CatalogueAccount account;
    account.email = text (json, "email");
    account.password = text (json, "password");

    if (auto* ids = json.getProperty ("products", {}).getArray())
        for (auto& id : *ids)
            account.productIDs.add (id.toString());

    return account;
}
} // namespace

Catalogue Catalogue::getDefault()
{
    Catalogue catalogue;
    [[maybe_unused]] const auto result
        = parse (juce::String::fromUTF8 (defaultCatalogueJSON, defaultCatalogueJSONSize), catalogue);
    jassert (result.wasOk());
    return catalogue;
}

juce::Result Catalogue::parse (const juce::String& json, Catalogue& result)
{
    juce::var root;
    const auto parsed = juce::JSON::parse (json, root);

    if (parsed.failed())
        return parsed;

    if (! root.isObject())
        return juce::Result::fail ("The catalogue is not a JSON object");

    Catalogue catalogue;

    if (auto* products = root.getProperty ("products", {}).getArray())
        for (auto& product : *products)
            catalogue.products.push_back (readProduct (product));

    if (auto* accounts = root.getProperty ("accounts", {}).getArray())
        for (auto& account : *accounts)
            catalogue.accounts.push_back (readAccount (account));

    catalogue.downloadRules = juce::JSON::toString (root.getProperty ("downloadRules", {}), true);

    for (auto& product : catalogue.products)
        if (product.id.isEmpty())
            return juce::Result::fail ("A product has no id");

    for (auto& account : catalogue.accounts)
        for (auto& id : account.productIDs)
            if (catalogue.findProduct (id) == nullptr)
                return juce::Result::fail (account.email + " owns the unknown product " + id);

    result = std::move (catalogue);
    return juce::Result::ok();
}

juce::Result Catalogue::load (const juce::File& file, Catalogue& result)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("No catalogue at " + file.getFullPathName());

    return parse (file.loadFileAsString(), result);
}

const CatalogueAccount* Catalogue::findAccount (const juce::String& email) const
{
    for (auto& account : accounts)
        if (account.email.equalsIgnoreCase (email.trim()))
            return &account;

    return nullptr;
}

const CatalogueProduct* Catalogue::findProduct (const juce::String& id) const
{
    for (auto& product : products)
        if (product.id == id)
            return &product;

    return nullptr;
}

std::optional<juce::int64> Catalogue::findFileSize (const juce::String& fileName) const
{
    for (auto& product : products)
        for (auto& file : product.files)
            if (file.name == fileName)
                return file.bytes;

    return {};
}
} // namespace velmarine_services
