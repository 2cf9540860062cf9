/*
 * Tests DownloadsState. It covers turning a product list document into the products tree, the
 * static helpers for size, address and versions, and the update summaries. It also covers the
 * downloaded and ignored version lists, which are kept as attributes in a settings file and copied
 * onto each product's properties. Several tests open two states on one file, or run a second
 * process, to check that no recorded version is lost and each state sees the other's records.
 * makeState records versions through the state's own setters, as the program does.
 */
#include <support/JucePrinters.h>
#include <support/StartSignal.h>
#include <support/TestEnvironment.h>

#include <gtest/gtest.h>

using namespace velmarine_utilities;
namespace IDs = velmarine_utilities::DownloadIDs;

namespace
{
// One product as a test uses it: its list attributes and the versions, if any, recorded for it.
struct ProductRow
{
    const char* id;
    const char* name;
    const char* version;
    const char* downloaded; // nullptr: never recorded
    const char* ignored; // nullptr: never recorded
};

// Only id, name and version are set. Recorded versions reach the product from the settings,
// through the state.
juce::ValueTree makeProduct (const ProductRow& row)
{
    return juce::ValueTree ("PRODUCT", { { IDs::id, row.id }, { IDs::name, row.name }, { IDs::version, row.version } });
}

/** A settings file in a folder of its own, and states on it over a products tree. */
class DownloadsStateTest : public testing::Test
{
protected:
    juce::ValueTree makeProducts (std::initializer_list<ProductRow> rows)
    {
        juce::ValueTree tree ("PRODUCTS");

        for (const auto& row : rows)
            tree.appendChild (makeProduct (row), nullptr);

        return tree;
    }

    // The products and their recorded versions, written through a state as the system records them.
    std::unique_ptr<DownloadsState> makeState (std::initializer_list<ProductRow> rows)
    {
        // The state is built first and the versions are recorded afterwards, so each write goes
        // through the settings file and back onto the product.
        auto state = std::make_unique<DownloadsState> (settingsFile, makeProducts (rows));

        for (const auto& row : rows)
        {
            if (row.downloaded != nullptr)
                state->setDownloadedVersion (row.id, row.downloaded);

            if (row.ignored != nullptr)
                state->setIgnoredVersion (row.id, row.ignored);
        }

        return state;
    }

    // Reads the list attribute straight from the file on disk.
    juce::String readListFromFile (const juce::Identifier& list) const
    {
        const auto xml = juce::parseXML (settingsFile);
        return xml != nullptr ? xml->getStringAttribute (list) : juce::String();
    }

    velmarine_test::ScopedTemporaryFolder folder;
    // The Velmarine sub folder does not exist when a test starts.
    const juce::File settingsFile = folder.getChildFile ("Velmarine/VelmarineDownloads.xml");
};

// Every state a product can be in, with what each summary makes of it.
struct SummaryCase
{
    ProductRow product;
    bool updateMajorMinor, updateAll; // getAvailableUpdates
    bool anyMajorMinor, anyAll; // isAnyUpdateAvailable
    bool isNew; // getNewProducts
    bool ignoredByMajorMinor, ignoredByAll; // ignoreAllUpdates
};

// Traced cases: "revision" differs from its download only in the third part, so it counts only
// when all parts are compared. "ignoredOlder" has an ignored 1.2 below its 1.3, so the ignore no
// longer holds. "new" has no download; it is not listed as an update but is counted by
// isAnyUpdateAvailable and getNewProducts. "ignoredNew" is hidden even from the new list.
// "downgraded" was downloaded above its listed version. "big", "newer" and "year" have parts above
// 127 or 255 that still order as numbers.
const SummaryCase summaryCases[] = {
    { { "new", "New", "1.0", nullptr, nullptr }, false, false, true, true, true, true, true },
    { { "current", "Current", "2.0", "2.0", nullptr }, false, false, false, false, false, false, false },
    { { "major", "Major", "3.0", "2.0", nullptr }, true, true, true, true, false, true, true },
    { { "revision", "Revision", "1.2.1", "1.2.0", nullptr }, false, true, false, true, false, false, true },
    { { "ignored", "Ignored", "5.0", "4.0", "5.0" }, false, false, false, false, false, false, false },
    { { "ignoredOlder", "Ignored older", "1.3", "1.1", "1.2" }, true, true, true, true, false, true, true },
    { { "ignoredNew", "Ignored new", "1.0", nullptr, "1.0" }, false, false, false, false, false, false, false },
    { { "big", "Big", "128.0", "127.0", nullptr }, true, true, true, true, false, true, true },
    { { "newer", "Newer", "1.300", "1.299", nullptr }, true, true, true, true, false, true, true },
    { { "year", "Year", "2024.1", "2023.12", nullptr }, true, true, true, true, false, true, true },
    { { "downgraded", "Downgraded", "1.0", "2.0", nullptr }, false, false, false, false, false, false, false },
};
} // namespace

// Both PRODUCT and ITEM elements are read.
TEST_F (DownloadsStateTest, ProductListDocumentBecomesTheProductsTree)
{
    const auto document = juce::parseXML (R"(<PRODUCTS>
        <PRODUCT id="synth" name="Synth" version="1.0" linuxURL="https://x/synth.tar"/>
        <PRODUCT name="No id" linuxURL="https://x/none.tar"/>
        <PRODUCT id="" linuxURL="https://x/empty.tar"/>
        <PRODUCT id="noURL" name="No URL"/>
        <PRODUCT id="emptyURL64" linuxURL64="" linuxURL="https://x/ignored.tar"/>
        <PRODUCT id="pack" name="Pack, first" linuxURL="https://x/pack1.tar"/>
        <ITEM id="pack" name="Pack, last" version="2.0" linuxURL64="https://x/pack 2.tar" category="Drums|Loops"/>
      </PRODUCTS>)");
    ASSERT_NE (document, nullptr);

    const auto tree = DownloadsState::createProductsTree (*document);

    // Four rows are dropped: the one without an id, the one with an empty id, the one without an
    // address, and emptyURL64, whose empty linuxURL64 leaves it without an address even though
    // linuxURL is set. The two "pack" rows become one.
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0)[IDs::id].toString(), "synth");
    // The later "pack" row's attributes replace the earlier one's.
    EXPECT_EQ (tree.getChild (1)[IDs::name].toString(), "Pack, last");
    EXPECT_EQ (tree.getChild (1)["category"].toString(), "Drums|Loops");
    // Attributes the code does not know, such as category, are kept. linuxURL64 is used over
    // linuxURL, with its space encoded.
    EXPECT_EQ (DownloadsState::getDownloadURL (tree.getChild (1)).toString (true), "https://x/pack%202.tar");
}

// What the program records under a product (its versions from the settings, its download and the
// file that download names) cannot be planted by the product list.
TEST_F (DownloadsStateTest, AProductListCannotPlantWhatTheProgramRecords)
{
    const auto document = juce::parseXML (R"(<PRODUCTS>
        <PRODUCT id="synth" version="2.0" downloadedVersion="2.0" ignoredVersion="3.0" linuxURL="https://x/s.deb"
                 downloadedVersion="2.0" ignoredVersion="3.0">
          <DOWNLOAD file="/home/customer/.bashrc" status="downloaded"/>
        </PRODUCT>
      </PRODUCTS>)");
    ASSERT_NE (document, nullptr);

    // The DOWNLOAD child and the recorded version attributes are not copied; the listed version is
    // kept.
    const auto product = DownloadsState::createProductsTree (*document).getChild (0);

    EXPECT_EQ (product.getNumChildren(), 0);
    EXPECT_FALSE (product.hasProperty (IDs::downloadedVersion));
    EXPECT_FALSE (product.hasProperty (IDs::ignoredVersion));
    EXPECT_EQ (product[IDs::version].toString(), "2.0");
}

TEST_F (DownloadsStateTest, ProductHelpersReadTheirProperties)
{
    juce::ValueTree product ("PRODUCT", { { IDs::id, "p" }, { IDs::version, "2.1" }, { IDs::sizeKB, "3000000" } });
    // sizeKB is multiplied by 1024, so 3000000 KB gives 3072000000 bytes. A missing size gives -1.
    EXPECT_EQ (DownloadsState::getSizeInBytes (product), juce::int64 (3000000) * 1024);
    EXPECT_EQ (DownloadsState::getSizeInBytes (juce::ValueTree ("PRODUCT")), -1);

    // Found by fuzzing the product list: the bytes' count overflowed.
    for (const auto* size : { "9000888888888888888888888", "9007199254740992", "-5" })
        EXPECT_EQ (DownloadsState::getSizeInBytes (juce::ValueTree ("PRODUCT", { { IDs::sizeKB, size } })), -1) << size;

    // A product with no address gives a URL that is not well formed.
    EXPECT_FALSE (DownloadsState::getDownloadURL (product).isWellFormed());
    product.setProperty (IDs::linuxURL, "https://x/a b.tar", nullptr);
    EXPECT_EQ (DownloadsState::getDownloadURL (product).toString (true), "https://x/a%20b.tar");
    // An empty linuxURL64 takes precedence over linuxURL and gives an empty address.
    product.setProperty (IDs::linuxURL64, "", nullptr);
    EXPECT_EQ (DownloadsState::getDownloadURL (product).toString (true), "");

    const auto versions = DownloadsState::getVersions (product);
    EXPECT_EQ (versions.version, "2.1");
    EXPECT_EQ (versions.downloadedVersion, "");
    EXPECT_EQ (versions.ignoredVersion, "");
}

TEST_F (DownloadsStateTest, UpdateTestsFollowTheVersionRule)
{
    struct Case
    {
        ProductVersions versions;
        bool available, ignored;
    };

    const Case cases[] = {
        { { "1.0", "", "" }, true, false },
        { { "0", "", "" }, false, false },
        { { "1.2", "1.2", "" }, false, false },
        { { "1.3", "1.2", "1.2" }, true, false },
        { { "1.3", "1.2", "1.3" }, true, true },
        { { "1.3", "1.2", "1.4" }, true, true },
        { { "128.0", "127.0", "" }, true, false },
        { { "1.300", "2.44", "" }, false, false },
        { { "2024.1", "2023.12", "2023.12" }, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.versions.version + " / " + c.versions.downloadedVersion + " / " + c.versions.ignoredVersion);
        EXPECT_EQ (DownloadsState::isUpdateAvailable (c.versions), c.available);
        EXPECT_EQ (DownloadsState::isUpdateIgnored (c.versions), c.ignored);
    }

    // getVersionNumber compares all parts, as VersionRule::getNumber does.
    EXPECT_EQ (DownloadsState::getVersionNumber ("1.2.3"), VersionRule::getNumber ("1,2,3"));
}

TEST_F (DownloadsStateTest, SummariesReadEveryProductState)
{
    // Each case gets its own file. Deleting the file stops the previous case's records from
    // reaching this state.
    for (const auto& c : summaryCases)
    {
        SCOPED_TRACE (c.product.id);
        settingsFile.deleteFile();
        auto state = makeState ({ c.product });
        const juce::StringArray described { juce::String (c.product.name) + " (v" + c.product.version + ")" };

        EXPECT_EQ (state->getAvailableUpdates (true), c.updateMajorMinor ? described : juce::StringArray());
        EXPECT_EQ (state->getAvailableUpdates (false), c.updateAll ? described : juce::StringArray());
        EXPECT_EQ (state->isAnyUpdateAvailable (true), c.anyMajorMinor);
        EXPECT_EQ (state->isAnyUpdateAvailable (false), c.anyAll);
        EXPECT_EQ (state->getNewProducts(), c.isNew ? described : juce::StringArray());

        // Each pass restores the ignored version it found, so the pass with all parts starts from
        // the case's own state.
        for (const auto majorAndMinorOnly : { true, false })
        {
            const auto ignoredBefore = DownloadsState::getVersions (state->getProduct (c.product.id)).ignoredVersion;
            state->ignoreAllUpdates (majorAndMinorOnly);
            const auto shouldIgnore = majorAndMinorOnly ? c.ignoredByMajorMinor : c.ignoredByAll;
            EXPECT_EQ (DownloadsState::getVersions (state->getProduct (c.product.id)).ignoredVersion,
                shouldIgnore ? juce::String (c.product.version) : ignoredBefore)
                << "majorAndMinorOnly " << majorAndMinorOnly;
            state->setIgnoredVersion (c.product.id, ignoredBefore);
        }
    }
}

// The lists are sorted without regard to case, whatever order the tree holds: "ahead" comes before
// "New" and "Big" before "Ignored older". New products appear in neither update list.
TEST_F (DownloadsStateTest, SummariesOfAllProductsAreSortedWithoutRegardToCase)
{
    auto state = makeState ({ summaryCases[0].product, summaryCases[2].product, summaryCases[3].product,
        summaryCases[7].product, summaryCases[5].product, { "lower", "ahead", "1", nullptr, nullptr } });

    EXPECT_EQ (state->getAvailableUpdates (true),
        juce::StringArray ({ "Big (v128.0)", "Ignored older (v1.3)", "Major (v3.0)" }));
    EXPECT_EQ (state->getAvailableUpdates (false),
        juce::StringArray ({ "Big (v128.0)", "Ignored older (v1.3)", "Major (v3.0)", "Revision (v1.2.1)" }));
    EXPECT_EQ (state->getNewProducts(), juce::StringArray ({ "ahead (v1)", "New (v1.0)" }));

    state->ignoreAllUpdates (false);
    EXPECT_FALSE (state->isAnyUpdateAvailable (false));
    EXPECT_TRUE (state->getAvailableUpdates (false).isEmpty());
}

// One click, one write: a write per product rewrote the whole settings file thousands of times.
TEST_F (DownloadsStateTest, IgnoringAllUpdatesWritesTheSettingsOnce)
{
    // "current" needs no ignore. "unknown" has no product but is in the ignored list, and it must
    // survive the rewrite.
    auto state = makeState ({ { "update", "Update", "2.0", "1.0", nullptr }, { "new", "New", "1.0", nullptr, nullptr },
        { "current", "Current", "3.0", "3.0", nullptr }, { "elsewhere", "Elsewhere", "1.5", "1.0", nullptr } });
    state->setIgnoredVersion ("unknown", "4.0");

    // Every set of the ignored attribute on the settings tree is one write of the list.
    struct ListWrites : ValueTreePropertyChangeListener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            count += property == IDs::ignored ? 1 : 0;
        }

        int count = 0;
    } writes;

    auto settingsTree = state->settings->getState();
    settingsTree.addListener (&writes);
    state->ignoreAllUpdates (false);
    settingsTree.removeListener (&writes);

    EXPECT_EQ (writes.count, 1);
    // The list holds the ignore for each product that had an update or was new, plus the "unknown"
    // entry that was already there; "current" is absent.
    EXPECT_EQ (VersionList::fromText (readListFromFile (IDs::ignored)),
        (VersionList::Map { { "update", "2.0" }, { "new", "1.0" }, { "elsewhere", "1.5" }, { "unknown", "4.0" } }));

    for (const auto* id : { "update", "new", "elsewhere" })
        EXPECT_TRUE (DownloadsState::isUpdateIgnored (DownloadsState::getVersions (state->getProduct (id)))) << id;
}

TEST_F (DownloadsStateTest, VersionListsReachTheProductsAndTheFile)
{
    // Setting "a" twice keeps only the later version. "elsewhere" has no product but is still kept
    // in the file.
    auto state = makeState ({ { "a", "A", "1.0", nullptr, nullptr }, { "b", "B", "2.0", nullptr, nullptr } });

    state->setDownloadedVersion ("a", "0.9");
    state->setDownloadedVersion ("a", "1.0");
    state->setDownloadedVersion ("elsewhere", "3.0");
    // markAsIgnored records the product's own listed version, 2.0, as ignored.
    state->markAsIgnored (state->getProduct ("b"));

    EXPECT_EQ (state->getProduct ("a")[IDs::downloadedVersion].toString(), "1.0");
    EXPECT_FALSE (state->getProduct ("b").hasProperty (IDs::downloadedVersion));
    EXPECT_EQ (state->getProduct ("b")[IDs::ignoredVersion].toString(), "2.0");
    EXPECT_EQ (VersionList::fromText (readListFromFile (IDs::downloaded)),
        (VersionList::Map { { "a", "1.0" }, { "elsewhere", "3.0" } }));

    // A list written by hand, with tabs and line feeds between entries, reads as one with spaces.
    state->settings->setProperty (IDs::downloaded, "a|0.5\tb|1.9\nzz|1");
    // A change to the settings attribute reaches the products at once; "zz" matches no product and
    // changes nothing.
    EXPECT_EQ (state->getProduct ("a")[IDs::downloadedVersion].toString(), "0.5");
    EXPECT_EQ (state->getProduct ("b")[IDs::downloadedVersion].toString(), "1.9");

    // A new state on the file starts from the lists.
    DownloadsState reopened (settingsFile, makeProducts ({ { "b", "B", "2.0", nullptr, nullptr } }));
    // The reopened state reads both lists from the file on its construction.
    EXPECT_EQ (reopened.getProduct ("b")[IDs::downloadedVersion].toString(), "1.9");
    EXPECT_EQ (reopened.getProduct ("b")[IDs::ignoredVersion].toString(), "2.0");
}

TEST_F (DownloadsStateTest, IdsAndVersionsOfAnyTextSurviveTheSettingsFile)
{
    // Ids and versions with spaces, pipes and quotes must come back exactly as they were recorded.
    const juce::String ids[] = { "with space", "pipe|id", "quote\"id", "x;touch pwned" };
    juce::ValueTree products ("PRODUCTS");

    for (const auto& id : ids)
        products.appendChild (juce::ValueTree ("PRODUCT", { { IDs::id, id }, { IDs::version, "9" } }), nullptr);

    {
        DownloadsState state (settingsFile, products);

        for (const auto& id : ids)
            state.setDownloadedVersion (id, id + " v|\"1\"");
    }

    // The products tree is shared with the first state, so the copied properties are removed
    // first. Whatever the reopened state shows then has to come from the file.
    for (auto product : products)
        product.removeProperty (IDs::downloadedVersion, nullptr);

    DownloadsState reopened (settingsFile, products);

    for (const auto& id : ids)
        EXPECT_EQ (reopened.getProduct (id)[IDs::downloadedVersion].toString(), id + " v|\"1\"") << id;
}

// Change messages are sent later on the message loop, and several sends before delivery arrive as
// one. Two settings writes therefore count once.
TEST_F (DownloadsStateTest, AnySettingsChangeSendsOneChangeMessage)
{
    auto state = makeState ({ { "a", "A", "1.0", nullptr, nullptr } });
    int changes = 0;

    struct Counter final : juce::ChangeListener
    {
        explicit Counter (int& c)
            : count (c)
        {
        }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int& count;
    } counter (changes);

    // Delivers the messages from makeState's own writes before the listener is added, so they are
    // not counted.
    velmarine_test::runMessageLoopFor (50);
    state->addChangeListener (&counter);

    state->settings->setProperty ("downloadLocation", "/somewhere");
    state->settings->setProperty ("install", true);
    velmarine_test::runMessageLoopFor (100);
    // Both writes of the first pair arrive as one message.
    EXPECT_EQ (changes, 1);

    // These setters go through the same settings, so this pair is counted once as well, and the
    // getters read back what was set.
    state->setDownloadManagerPath ("/opt/Velmarine/Velmarine Download Manager");
    state->setNotifyRevisions (true);
    velmarine_test::runMessageLoopFor (100);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (state->getDownloadManagerPath(), juce::File ("/opt/Velmarine/Velmarine Download Manager"));
    EXPECT_TRUE (state->getNotifyRevisions());

    state->removeChangeListener (&counter);
}

TEST_F (DownloadsStateTest, TwoStatesOnOneFileSeeEachOthersDownloadsAndLoseNone)
{
    const auto products = makeProducts ({ { "x", "X", "1", nullptr, nullptr }, { "y", "Y", "1", nullptr, nullptr },
        { "p", "P", "1", nullptr, nullptr }, { "q", "Q", "1", nullptr, nullptr } });
    // Each state gets its own copy of the tree. On a shared tree, one state's properties would
    // show up in the other without any reading of the file.
    DownloadsState first (settingsFile, products.createCopy());
    DownloadsState second (settingsFile, products.createCopy());

    first.setDownloadedVersion ("p", "1");
    second.setDownloadedVersion ("q", "1");
    first.setDownloadedVersion ("x", "1");
    second.setDownloadedVersion ("y", "1");

    const auto holdsAll = [] (const DownloadsState& state)
    {
        for (const auto& product : state.products)
            if (product[IDs::downloadedVersion].toString() != "1")
                return false;

        return true;
    };

    // Each state has to pick up the other's records from the file, so the loop runs until both
    // hold all four products.
    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return holdsAll (first) && holdsAll (second); }));
    EXPECT_EQ (VersionList::fromText (readListFromFile (IDs::downloaded)),
        (VersionList::Map { { "p", "1" }, { "q", "1" }, { "x", "1" }, { "y", "1" } }));
}

TEST_F (DownloadsStateTest, AVersionAnotherProcessJustRecordedIsKept)
{
    auto state
        = makeState ({ { "mine", "Mine", "1", nullptr, nullptr }, { "theirs", "Theirs", "2", nullptr, nullptr } });
    state->setDownloadedVersion ("older", "0.1");

    // Another process writes the file; this one records a download before its watcher has
    // reloaded the file.
    auto xml = juce::parseXML (settingsFile);
    ASSERT_NE (xml, nullptr);
    xml->setAttribute (IDs::downloaded, "older|0.1 theirs|2");
    ASSERT_TRUE (xml->writeTo (settingsFile));
    // This record is written on top of the file as it is on disk, not only the state's earlier
    // list, so "theirs" is kept.
    state->setDownloadedVersion ("mine", "1");

    const VersionList::Map all { { "older", "0.1" }, { "theirs", "2" }, { "mine", "1" } };
    EXPECT_EQ (VersionList::fromText (readListFromFile (IDs::downloaded)), all);
    // Recording also brings the other process's entry onto this state's product.
    EXPECT_EQ (state->getProduct ("theirs")[IDs::downloadedVersion].toString(), "2");
}

// A second process and this one each record 150 versions into one file at the same time. Every
// entry from both must end up in the file.
TEST_F (DownloadsStateTest, TwoProcessesRecordingAtOnceLoseNoVersion)
{
    constexpr int count = 150;
    DownloadsState state (settingsFile, makeProducts ({}));

    // The recorder gets the file, an id prefix, the count and the go file.
    const auto goFile = folder.getChildFile ("go");
    juce::ChildProcess recorder;
    ASSERT_TRUE (recorder.start (juce::StringArray { VELMARINE_VERSION_RECORDER, settingsFile.getFullPathName(),
                                     "theirs", juce::String (count), goFile.getFullPathName() },
        juce::ChildProcess::wantStdErr));
    // The recorder creates the ready file when it is waiting. Creating goFile after that starts
    // both writers together.
    ASSERT_TRUE (velmarine_test::runMessageLoopUntil (
        [&] { return velmarine_test::StartSignal { goFile }.getReadyFile().exists(); }, 20000));

    goFile.create();

    for (int i = 0; i < count; ++i)
        state.setDownloadedVersion ("mine" + juce::String (i), "1");

    ASSERT_TRUE (recorder.waitForProcessToFinish (20000));
    // A non-zero exit fails the test, and the recorder's stderr is shown.
    ASSERT_EQ (recorder.getExitCode(), 0u) << recorder.readAllProcessOutput();

    const auto recorded = VersionList::fromText (readListFromFile (IDs::downloaded));
    juce::StringArray lost;

    for (int i = 0; i < count; ++i)
        for (const auto* owner : { "mine", "theirs" })
            if (recorded.count ((owner + juce::String (i)).toStdString()) == 0)
                lost.add (owner + juce::String (i));

    EXPECT_TRUE (lost.isEmpty()) << "lost: " << lost.joinIntoString (" ");
    // A total of exactly 300 entries shows that no duplicate or stray entry was added.
    EXPECT_EQ (recorded.size(), (size_t) count * 2);
}
