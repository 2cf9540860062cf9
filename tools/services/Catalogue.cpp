/*
 * Builds the catalogue of products and accounts from JSON text, either the built-in text or a
 * file, and can add a made-up account with many products. parse reads every product and account
 * through the helpers above, which turn missing keys into empty text or zero instead of failing.
 * It then checks that each product has an id and that every owned id names a product, and writes
 * into result only when all checks pass. The lookups scan the vectors in order and return pointers
 * into them, which stay valid only while those vectors are not changed.
 */
#include "Catalogue.h"

namespace velmarine_services
{
extern const char defaultCatalogueJSON[];
extern const int defaultCatalogueJSONSize;

namespace
{
// A missing key gives a void var, whose text is empty.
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

    // Each property of the "files" object becomes one file: the key is the platform attribute, and
    // the value gives "name" and "bytes"; a "files" that is not an object adds none.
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

    // Ids are kept as text, so a numeric id 7 becomes "7".
    if (auto* ids = json.getProperty ("products", {}).getArray())
        for (auto& id : *ids)
            account.productIDs.add (id.toString());

    return account;
}
} // namespace

Catalogue Catalogue::getDefault()
{
    Catalogue catalogue;
    // Only debug builds check the result; a failed parse leaves catalogue empty.
    [[maybe_unused]] const auto result
        = parse (juce::String::fromUTF8 (defaultCatalogueJSON, defaultCatalogueJSONSize), catalogue);
    jassert (result.wasOk());
    return catalogue;
}

void Catalogue::addGeneratedAccount (const juce::String& email, const juce::String& password, int numberOfProducts)
{
    static constexpr const char* adjectives[] = { "Coral", "Harbour", "Velvet", "Tidal", "Amber", "Polar", "Drift",
        "Saltmarsh", "Lantern", "Keel", "Shore", "Mist", "Reef", "Gale", "Current", "Anchor" };
    static constexpr const char* nouns[] = { "Reverb", "Delay", "Keys", "Strings", "Drums", "Compressor", "Synth",
        "Choir", "Guitar", "Bass", "Limiter", "Tape", "Organ", "Pads", "Brass", "Tuner" };
    static constexpr const char* categories[] = { "Plug-ins|Effects", "Plug-ins|Instruments", "Content",
        "Content|Instruments", "Applications", "Utilities", "", "Documentation" };
    static constexpr const char* extensions[] = { "deb", "vmpack", "content", "pdf", "bin" };

    CatalogueAccount account { email, password, {} };
    // Seeding with the count makes the same count always produce the same products.
    juce::Random random (numberOfProducts);

    for (int i = 1; i <= numberOfProducts; ++i)
    {
        CatalogueProduct product;
        // For i = 42 this gives "Generated00042"; numbers longer than five digits are not cut.
        product.id = "Generated" + juce::String (i).paddedLeft ('0', 5);
        product.name = juce::String (adjectives[random.nextInt ((int) std::size (adjectives))]) + " "
            + nouns[random.nextInt ((int) std::size (nouns))] + " " + juce::String (i);

        // Only every seventh product gets the prefix: i = 7, 14, 21 and so on.
        if (i % 7 == 0)
            product.name = "Velmarine " + product.name;

        product.version = juce::String (1 + random.nextInt (4)) + "." + juce::String (random.nextInt (12)) + "."
            + juce::String (random.nextInt (20));
        product.category = categories[random.nextInt ((int) std::size (categories))];
        product.description = product.name + " for every session: " + juce::String (1 + random.nextInt (200))
            + " presets, made at the coast.";
        // sizeKB falls in 100..900099, and the file's bytes are sizeKB * 1024.
        product.sizeKB = 100 + random.nextInt (900000);
        // The extension cycles with i: i = 1 gives "vmpack", and i = 5 gives "deb".
        product.files.push_back (
            { "linuxURL64", product.id + "." + extensions[i % (int) std::size (extensions)], product.sizeKB * 1024 });
        account.productIDs.add (product.id);
        products.push_back (std::move (product));
    }

    accounts.push_back (std::move (account));
}

juce::Result Catalogue::parse (const juce::String& json, Catalogue& result)
{
    juce::var root;
    const auto parsed = juce::JSON::parse (json, root);

    if (parsed.failed())
        return parsed;

    if (! root.isObject())
        return juce::Result::fail ("The catalogue is not a JSON object");

    // Filled apart from result, so that result is left untouched when any check fails.
    Catalogue catalogue;

    if (auto* products = root.getProperty ("products", {}).getArray())
        for (auto& product : *products)
            catalogue.products.push_back (readProduct (product));

    if (auto* accounts = root.getProperty ("accounts", {}).getArray())
        for (auto& account : *accounts)
            catalogue.accounts.push_back (readAccount (account));

    // The rules are kept whatever their JSON shape, written back as text on one line.
    catalogue.downloadRules = juce::JSON::toString (root.getProperty ("downloadRules", {}), true);

    // Duplicate ids are not refused; findProduct then returns the first of them.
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

    // A file that cannot be read gives empty text, which parse then refuses.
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
