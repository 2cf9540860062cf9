namespace velmarine_utilities
{
namespace
{
// The numbers the update summaries compare: the downloaded and the latest version by their
// leading parts, the latest and the ignored version in full.
struct UpdateNumbers
{
    juce::int64 downloaded, latest, latestInFull, ignored;

    UpdateNumbers (const juce::ValueTree& product, bool majorAndMinorOnly)
    {
        const auto versions = DownloadsState::getVersions (product);
        const auto parts = majorAndMinorOnly ? VersionRule::majorAndMinorParts : VersionRule::fullNumberOfParts;

        downloaded = VersionRule::getNumber (versions.downloadedVersion, parts);
        latest = VersionRule::getNumber (versions.version, parts);
        latestInFull = VersionRule::getNumber (versions.version);
        ignored = VersionRule::getNumber (versions.ignoredVersion);
    }

    bool isLatestIgnored() const { return ignored != 0 && ignored >= latestInFull; }
    bool isNewerThanDownloaded() const { return downloaded < latest; }
};

juce::StringArray describeProducts (
    const juce::ValueTree& products, const std::function<bool (const juce::ValueTree&)>& shouldInclude)
{
    juce::StringArray descriptions;

    for (const auto& product : products)
        if (shouldInclude (product))
            descriptions.add (
                product[DownloadIDs::name].toString() + " (v" + product[DownloadIDs::version].toString() + ")");

    descriptions.sort (true);
    return descriptions;
}
} // namespace

DownloadsState::DownloadsState (const juce::File& settingsFile, const juce::ValueTree& productsToShare)
    : authorisationState (settingsFile)
    , settings (&authorisationState.settings)
    , products (productsToShare)
    , settingsState (settings->getState())
{
    applyVersionLists();
    settingsState.addListener (this);
}

DownloadsState::DownloadsState (const AuthorisationState& session, const juce::ValueTree& productsToShare)
    : DownloadsState (session.getSettingsFile(), productsToShare)
{
}

DownloadsState::DownloadsState (const DownloadsState& other)
    : DownloadsState (other.authorisationState, other.products)
{
}

DownloadsState::~DownloadsState()
{
    settingsState.removeListener (this);
}

juce::ValueTree DownloadsState::createProductsTree (const juce::XmlElement& productList)
{
    auto tree = juce::ValueTree::fromXml (productList);

    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        auto product = tree.getChild (i);

        // A product's data are its attributes. What the program itself records under a product
        // (the versions from the settings, its download) never comes from the server.
        product.removeAllChildren (nullptr);
        // An attribute written twice is held twice, and one removal takes only the first.
        for (const auto& recorded : { DownloadIDs::downloadedVersion, DownloadIDs::ignoredVersion })
            while (product.hasProperty (recorded))
                product.removeProperty (recorded, nullptr);

        if (product[DownloadIDs::id].toString().isEmpty() || ! getDownloadURL (product).isWellFormed())
            tree.removeChild (i, nullptr);
    }

    std::set<juce::String> laterIDs;

    for (auto i = tree.getNumChildren(); --i >= 0;)
        if (! laterIDs.insert (tree.getChild (i)[DownloadIDs::id].toString()).second)
            tree.removeChild (i, nullptr);

    return tree;
}

ProductVersions DownloadsState::getVersions (const juce::ValueTree& product)
{
    return { product[DownloadIDs::version].toString(), product[DownloadIDs::downloadedVersion].toString(),
        product[DownloadIDs::ignoredVersion].toString() };
}

juce::int64 DownloadsState::getVersionNumber (juce::StringRef version)
{
    return VersionRule::getNumber (version);
}

bool DownloadsState::isUpdateAvailable (const ProductVersions& versions)
{
    return getVersionNumber (versions.downloadedVersion) < getVersionNumber (versions.version);
}

bool DownloadsState::isUpdateIgnored (const ProductVersions& versions)
{
    return isUpdateAvailable (versions)
        && getVersionNumber (versions.ignoredVersion) >= getVersionNumber (versions.version);
}

juce::int64 DownloadsState::getSizeInBytes (const juce::ValueTree& product)
{
    if (! product.hasProperty (DownloadIDs::sizeKB))
        return -1;

    // A size beyond what the bytes' count can hold, or below zero, is no size.
    const auto kilobytes = static_cast<juce::int64> (product[DownloadIDs::sizeKB]);

    if (kilobytes < 0 || kilobytes > std::numeric_limits<juce::int64>::max() / 1024)
        return -1;

    return kilobytes * 1024;
}

juce::URL DownloadsState::getDownloadURL (const juce::ValueTree& product)
{
    const auto& property
        = product.hasProperty (DownloadIDs::linuxURL64) ? DownloadIDs::linuxURL64 : DownloadIDs::linuxURL;
    return juce::URL (product[property].toString().replace (" ", "%20"));
}

juce::ValueTree DownloadsState::getProduct (juce::StringRef productID) const
{
    return products.getChildWithProperty (DownloadIDs::id, juce::String (productID));
}

void DownloadsState::setDownloadedVersion (const juce::String& productID, const juce::String& version)
{
    setVersion (DownloadIDs::downloaded, productID, version);
}

void DownloadsState::setIgnoredVersion (const juce::String& productID, const juce::String& version)
{
    setVersion (DownloadIDs::ignored, productID, version);
}

void DownloadsState::markAsDownloaded (const juce::ValueTree& product)
{
    setDownloadedVersion (product[DownloadIDs::id].toString(), product[DownloadIDs::version].toString());
}

void DownloadsState::markAsIgnored (const juce::ValueTree& product)
{
    setIgnoredVersion (product[DownloadIDs::id].toString(), product[DownloadIDs::version].toString());
}

void DownloadsState::openDownloadInBrowser (const juce::ValueTree& product)
{
    if (openWithDesktop (getDownloadURL (product)))
        markAsDownloaded (product);
}

void DownloadsState::setDownloadManagerPath (const juce::String& path)
{
    setDownloadManagerPath (*settings, path);
}

juce::File DownloadsState::getDownloadManagerPath()
{
    return getDownloadManagerPath (*settings);
}

void DownloadsState::setNotifyRevisions (bool shouldNotify)
{
    setNotifyRevisions (*settings, shouldNotify);
}

bool DownloadsState::getNotifyRevisions()
{
    return getNotifyRevisions (*settings);
}

void DownloadsState::setDownloadManagerPath (GlobalSettings& settingsToUse, const juce::String& path)
{
    settingsToUse.setProperty (DownloadIDs::downloadManagerPath, path);
}

juce::File DownloadsState::getDownloadManagerPath (GlobalSettings& settingsToUse)
{
    return juce::File (settingsToUse.getProperty (DownloadIDs::downloadManagerPath).toString());
}

void DownloadsState::setNotifyRevisions (GlobalSettings& settingsToUse, bool shouldNotify)
{
    settingsToUse.setProperty (DownloadIDs::notifyRevisions, shouldNotify);
}

bool DownloadsState::getNotifyRevisions (GlobalSettings& settingsToUse)
{
    return static_cast<bool> (settingsToUse.getProperty (DownloadIDs::notifyRevisions));
}

juce::StringArray DownloadsState::getAvailableUpdates (bool majorAndMinorOnly) const
{
    return describeProducts (products,
        [=] (const juce::ValueTree& product)
        {
            const UpdateNumbers numbers (product, majorAndMinorOnly);
            return numbers.downloaded != 0 && ! numbers.isLatestIgnored() && numbers.isNewerThanDownloaded();
        });
}

juce::StringArray DownloadsState::getNewProducts() const
{
    return describeProducts (products,
        [] (const juce::ValueTree& product)
        {
            const auto versions = getVersions (product);
            return getVersionNumber (versions.ignoredVersion) < 1 && getVersionNumber (versions.downloadedVersion) == 0;
        });
}

bool DownloadsState::isAnyUpdateAvailable (bool majorAndMinorOnly) const
{
    for (const auto& product : products)
    {
        const UpdateNumbers numbers (product, majorAndMinorOnly);

        if (! numbers.isLatestIgnored() && numbers.isNewerThanDownloaded())
            return true;
    }

    return false;
}

void DownloadsState::ignoreAllUpdates (bool majorAndMinorOnly)
{
    VersionList::Map ignoring;

    for (const auto& product : products)
    {
        const UpdateNumbers numbers (product, majorAndMinorOnly);

        if (! numbers.isLatestIgnored() && (numbers.isNewerThanDownloaded() || numbers.downloaded == 0))
            ignoring[product[DownloadIDs::id].toString().toStdString()]
                = product[DownloadIDs::version].toString().toStdString();
    }

    // One write for the whole choice: a write per product rewrites the settings file thousands of times.
    if (! ignoring.empty())
        setVersions (DownloadIDs::ignored, ignoring);
}

void DownloadsState::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != settingsState)
        return;

    // Only the list that changed: the other one is as it was applied.
    if (property == DownloadIDs::downloaded)
        applyVersionList (DownloadIDs::downloaded, DownloadIDs::downloadedVersion);
    else if (property == DownloadIDs::ignored)
        applyVersionList (DownloadIDs::ignored, DownloadIDs::ignoredVersion);

    sendChangeMessage();
}

VersionList::Map DownloadsState::readVersionList (const juce::Identifier& listProperty)
{
    const auto text = settings->getProperty (listProperty).toString();

    if (justWritten.has_value() && justWritten->property == listProperty && justWritten->text == text)
    {
        auto written = std::exchange (justWritten, std::nullopt);
        return std::move (written->versions);
    }

    return VersionList::fromText (text);
}

void DownloadsState::setVersion (
    const juce::Identifier& listProperty, const juce::String& productID, const juce::String& version)
{
    setVersions (listProperty, { { productID.toStdString(), version.toStdString() } });
}

void DownloadsState::setVersions (const juce::Identifier& listProperty, const VersionList::Map& recording)
{
    // The list as these settings know it, with the new records: what the file usually holds too,
    // so that applying what is written need not read it back.
    const auto known = settings->getProperty (listProperty).toString();
    auto versions = VersionList::fromText (known);

    for (const auto& [id, version] : recording)
        versions[id] = version;

    const auto text = VersionList::toText (versions);
    justWritten = WrittenList { listProperty, text, std::move (versions) };

    // Applied to the list in the file under its lock, now or, while another process holds the
    // lock, by a later retry when this state may be gone: so it owns what it uses. What another
    // process recorded meanwhile is kept (it is the newer record), and so is every record known
    // here, since none is ever removed.
    settings->changeProperty (listProperty,
        [known, text, recording] (const juce::var& current)
        {
            if (current.toString() == known)
                return juce::var (text);

            auto merged = VersionList::fromText (known);

            for (const auto& [id, recorded] : VersionList::fromText (current.toString()))
                merged[id] = recorded;

            for (const auto& [id, version] : recording)
                merged[id] = version;

            return juce::var (VersionList::toText (merged));
        });

    justWritten.reset();
}

void DownloadsState::applyVersionList (const juce::Identifier& listProperty, const juce::Identifier& productProperty)
{
    auto versions = readVersionList (listProperty);

    // One pass over the products, each looked up in the list: looking each entry up among the
    // products takes seconds once both count thousands. An entry goes once it is used, so that
    // only the first product of an id gets it.
    std::vector<std::pair<juce::ValueTree, juce::String>> changes;

    for (const auto& product : products)
    {
        if (versions.empty())
            break;

        const auto entry = versions.find (product[DownloadIDs::id].toString().toStdString());

        if (entry == versions.end())
            continue;

        // Most products already hold their version: compared as bytes, without making a string.
        if (! product.hasProperty (productProperty) || product[productProperty].toString() != entry->second.c_str())
            changes.emplace_back (product, juce::String::fromUTF8 (entry->second.c_str()));

        versions.erase (entry);
    }

    // Set after the pass: the products' listeners may change the tree.
    for (auto& [product, version] : changes)
        product.setProperty (productProperty, version, nullptr);
}

void DownloadsState::applyVersionLists()
{
    applyVersionList (DownloadIDs::downloaded, DownloadIDs::downloadedVersion);
    applyVersionList (DownloadIDs::ignored, DownloadIDs::ignoredVersion);
}
} // namespace velmarine_utilities
