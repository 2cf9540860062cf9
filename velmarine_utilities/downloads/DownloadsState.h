#pragma once

namespace velmarine_utilities
{
/** A product's latest, downloaded and ignored versions, as its tree holds them. */
struct ProductVersions
{
    juce::String version;
    juce::String downloadedVersion;
    juce::String ignoredVersion;
};

/** The account's products together with the versions the user downloaded and ignored.

    The products tree (shared, not copied) gets `downloadedVersion` and `ignoredVersion` from the
    settings file's `downloaded` and `ignored` lists, and follows them when the file changes, also
    when another process changes it. Any change of the settings ends in a change message. */
class DownloadsState : public juce::ChangeBroadcaster, public ValueTreePropertyChangeListener
{
public:
    DownloadsState (const juce::File& settingsFile, const juce::ValueTree& products);
    DownloadsState (const AuthorisationState& authorisationState, const juce::ValueTree& products);

    /** A new state on the same settings file and the same products tree. */
    DownloadsState (const DownloadsState& other);

    ~DownloadsState() override;

    /** The products tree of the account's product list document: one child per product, without
        products that have no id or no well-formed download URL; of several products with one id,
        the last one stays. A product keeps only its attributes: children, and the versions this
        program records, are not taken from the document. */
    static juce::ValueTree createProductsTree (const juce::XmlElement& productList);

    static ProductVersions getVersions (const juce::ValueTree& product);
    static juce::int64 getVersionNumber (juce::StringRef version);
    static bool isUpdateAvailable (const ProductVersions& versions);
    static bool isUpdateIgnored (const ProductVersions& versions);

    /** The download size, or -1 when the product has none. */
    static juce::int64 getSizeInBytes (const juce::ValueTree& product);

    /** This platform's download address of the product. */
    static juce::URL getDownloadURL (const juce::ValueTree& product);

    /** The first product with the id; invalid when there is none. */
    juce::ValueTree getProduct (juce::StringRef productID) const;

    void setDownloadedVersion (const juce::String& productID, const juce::String& version);
    void setIgnoredVersion (const juce::String& productID, const juce::String& version);
    void markAsDownloaded (const juce::ValueTree& product);
    void markAsIgnored (const juce::ValueTree& product);

    /** Opens the product's download in the web browser and, when that works, records it as downloaded. */
    void openDownloadInBrowser (const juce::ValueTree& product);

    void setDownloadManagerPath (const juce::String& path);
    juce::File getDownloadManagerPath();
    void setNotifyRevisions (bool shouldNotify);
    bool getNotifyRevisions();

    static void setDownloadManagerPath (GlobalSettings& settings, const juce::String& path);
    static juce::File getDownloadManagerPath (GlobalSettings& settings);
    static void setNotifyRevisions (GlobalSettings& settings, bool shouldNotify);
    static bool getNotifyRevisions (GlobalSettings& settings);

    /** "name (vversion)" of each downloaded product with a newer version that is not ignored,
        sorted; with majorAndMinorOnly, only the first two version parts count. */
    juce::StringArray getAvailableUpdates (bool majorAndMinorOnly) const;

    /** "name (vversion)" of each product neither downloaded nor ignored, sorted. */
    juce::StringArray getNewProducts() const;

    /** True when a product, downloaded or not, has a newer version that is not ignored. */
    bool isAnyUpdateAvailable (bool majorAndMinorOnly) const;

    /** Ignores the latest version of every product that has an update not yet ignored, or that
        was never downloaded, with one write of the settings. */
    void ignoreAllUpdates (bool majorAndMinorOnly);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    AuthorisationState authorisationState;
    GlobalSettings* settings;
    juce::ValueTree products;

private:
    juce::ValueTree settingsState;

    /** A list this state is writing, kept so that applying it need not read it back. */
    struct WrittenList
    {
        juce::Identifier property;
        juce::String text;
        VersionList::Map versions;
    };

    std::optional<WrittenList> justWritten;

    VersionList::Map readVersionList (const juce::Identifier& listProperty);
    void setVersion (const juce::Identifier& listProperty, const juce::String& productID, const juce::String& version);
    void setVersions (const juce::Identifier& listProperty, const VersionList::Map& recording);
    void applyVersionList (const juce::Identifier& listProperty, const juce::Identifier& productProperty);
    void applyVersionLists();

    // Work that finishes later (a download's completion) checks through a weak reference that
    // the state it writes to still exists.
    JUCE_DECLARE_WEAK_REFERENCEABLE (DownloadsState)
    JUCE_LEAK_DETECTOR (DownloadsState)
};
} // namespace velmarine_utilities
