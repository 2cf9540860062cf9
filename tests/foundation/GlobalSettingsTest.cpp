#include "support/HeldLock.h"
#include "support/OtherUser.h"
#include "support/StartSignal.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using velmarine_utilities::GlobalSettings;
using namespace velmarine_test;

namespace
{
const juce::Identifier email ("email");
const juce::Identifier authToken ("authToken");
const juce::Identifier downloaded ("downloaded");

juce::File lockFileOf (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile ("." + settingsFile.getFileName() + ".lock");
}

mode_t permissionsOf (const juce::File& file)
{
    struct stat info;
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

/** The file's identity and times: any write (which replaces the file) changes it. */
std::string stampOf (const juce::File& file)
{
    struct stat info;

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "missing";

    return std::to_string (info.st_ino) + "/" + std::to_string (info.st_mtim.tv_sec) + "."
        + std::to_string (info.st_mtim.tv_nsec);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    return juce::parseXML (file.loadFileAsString());
}

/** Counts the property changes a listener of the state sees. */
struct PropertyChanges : velmarine_utilities::ValueTreePropertyChangeListener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        changed.push_back (property.toString());
    }

    std::vector<juce::String> changed;
};

class GlobalSettingsTest : public ::testing::Test
{
protected:
    /** Settings holding an e-mail address, whose lock another process of the user holds. */
    std::unique_ptr<HeldLock> storeAndHoldTheLock()
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<SETTINGS email=\"ana@example.com\"/>");
        auto held = std::make_unique<HeldLock> (
            juce::StringArray { VELMARINE_LOCK_HOLDER, lockFileOf (file).getFullPathName(), "flock" });
        return held->isHeld() ? std::move (held) : nullptr;
    }

    ScopedTemporaryFolder folder;
    juce::File file = folder.getChildFile ("Velmarine/VelmarineDownloads.xml");
};
} // namespace

TEST_F (GlobalSettingsTest, NewFileInAMissingFolderHoldsAnEmptySettingsDocument)
{
    GlobalSettings settings (file);

    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.loadFileAsString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS/>\r\n");
    EXPECT_EQ (settings.getState().getType().toString(), "SETTINGS");
}

TEST_F (GlobalSettingsTest, TheLockIsAPrivateFileBesideTheSettingsAndNothingIsLeftInTheSharedFolders)
{
    {
        GlobalSettings settings (file);
        settings.setProperty (email, "ana@example.com");
        EXPECT_EQ (permissionsOf (lockFileOf (file)), 0600u);
    }

    // Where the framework's lock went, named after the path's hash: one file for every settings
    // path ever opened, which any user could make first and hold.
    for (const auto* shared : { "/var/tmp", "/tmp" })
        EXPECT_FALSE (juce::File (shared).getChildFile (juce::String::toHexString (file.hashCode64())).exists())
            << shared;
}

// A lock file that another user made first in the shared folder, and holds, as the framework's
// lock allowed: opening and changing the settings in another process do not wait for it.
TEST_F (GlobalSettingsTest, ALockThatAnotherUserHoldsInTheSharedFolderHoldsUpNothing)
{
    const auto sharedFolder = juce::File ("/var/tmp").isDirectory() ? juce::File ("/var/tmp") : juce::File ("/tmp");
    const auto squatted = sharedFolder.getChildFile (juce::String::toHexString (file.hashCode64()));
    ASSERT_FALSE (squatted.exists());

    // Without root the holder runs as this user, which held up the start just the same.
    OtherUser otherUser;
    const juce::StringArray holder { otherUser.program (juce::File (VELMARINE_LOCK_HOLDER)), squatted.getFullPathName(),
        "fcntl" };
    HeldLock held (OtherUser::canSwitch() ? OtherUser::as (holder) : holder);
    ASSERT_TRUE (held.isHeld());

    const auto goFile = folder.getChildFile ("go");
    goFile.create();
    SpawnedProcess writer (
        { VELMARINE_SETTINGS_WRITER, file.getFullPathName(), "email", "ana@example.com", goFile.getFullPathName() });
    const auto exitCode = writer.waitForExit (20000);

    held.letGo();
    squatted.deleteFile();

    EXPECT_EQ (exitCode, 0) << "the settings waited for the other user's lock";
    EXPECT_EQ (parseFile (file)->getStringAttribute ("email"), "ana@example.com");
}

// Another process of the user that keeps the lock (hung, stopped in a debugger): nothing waits for
// it without end, what is on disk is read, no write goes past the lock, and the change is written
// once the lock is free.
TEST_F (GlobalSettingsTest, WhileAnotherProcessHoldsTheLockAChangeWaitsInTheTreeUntilItIsFree)
{
    const auto held = storeAndHoldTheLock();
    ASSERT_NE (held, nullptr);

    GlobalSettings settings (file);
    EXPECT_EQ (settings.getProperty (email), juce::var ("ana@example.com"));
    settings.setProperty (authToken, "t");
    settings.setProperty (downloaded, "p1:1.0");
    EXPECT_FALSE (held->hadToBeLetGo()) << "opening or changing the settings waited for the lock";
    EXPECT_EQ (settings.getProperty (authToken), juce::var ("t"));
    EXPECT_FALSE (parseFile (file)->hasAttribute ("authToken")) << "written while another process held the lock";

    held->letGo();
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            const auto xml = parseFile (file);
            return xml != nullptr && xml->getStringAttribute ("authToken") == "t"
                && xml->getStringAttribute ("downloaded") == "p1:1.0";
        },
        10000));
    EXPECT_EQ (parseFile (file)->getStringAttribute ("email"), "ana@example.com");
}

// A lock that is never let go: the change is written when the settings close rather than lost,
// over what the holder left on disk.
TEST_F (GlobalSettingsTest, AChangeStillWaitingForTheLockIsWrittenWhenTheSettingsClose)
{
    const auto held = storeAndHoldTheLock();
    ASSERT_NE (held, nullptr);

    {
        GlobalSettings settings (file);
        settings.setProperty (authToken, "t");
    }

    EXPECT_FALSE (held->hadToBeLetGo()) << "closing the settings waited for the lock";
    const auto xml = parseFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("authToken"), "t");
    EXPECT_EQ (xml->getStringAttribute ("email"), "ana@example.com");
}

// Another process takes the lock after the settings were opened, and writes the list while this
// one adds to it: every change made meanwhile applies, in order, to what that process wrote, once
// the lock is free (by the retry, the settings still open) or when the settings close (the lock
// never let go). A value set plainly replaces theirs, and a change after it applies to it.
TEST_F (GlobalSettingsTest, ChangesMadeWhileAnotherProcessHoldsTheLockApplyToWhatItWrote)
{
    const juce::Identifier records ("records");
    const juce::Identifier chosen ("chosen");
    const auto append = [] (const juce::String& item)
    {
        return [item] (const juce::var& current)
        { return current.toString().isEmpty() ? item : current.toString() + "," + item; };
    };

    for (const auto closeWhileHeld : { false, true })
    {
        SCOPED_TRACE (closeWhileHeld ? "closed while the lock is held" : "the lock let go while open");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<SETTINGS records=\"p0\"/>");
        const auto goFile = folder.getChildFile ("go" + juce::String ((int) closeWhileHeld));
        auto settings = std::make_unique<GlobalSettings> (file);

        SpawnedProcess holder ({ VELMARINE_LOCK_HOLDER, lockFileOf (file).getFullPathName(), "flock",
            goFile.getFullPathName(), file.getFullPathName(), "<SETTINGS records=\"p0,p2\" chosen=\"theirs\"/>" });
        ASSERT_TRUE (holder.waitForLine ("locked", 20000));

        settings->changeProperty (records, append ("p1"));
        settings->setProperty (chosen, "mine");
        settings->changeProperty (chosen, append ("again"));
        settings->changeProperty (records, append ("p3"));
        ASSERT_EQ (parseFile (file)->getStringAttribute ("records"), "p0") << "written while the lock was held";
        EXPECT_EQ (settings->getProperty (records).toString(), "p0,p1,p3") << "the changes on the latest value known";

        goFile.create();
        ASSERT_TRUE (holder.waitForLine ("written", 20000));

        if (closeWhileHeld)
            settings.reset();
        else
            holder.kill();

        EXPECT_TRUE (runMessageLoopUntil (
            [&]
            {
                const auto xml = parseFile (file);
                return xml != nullptr && xml->getStringAttribute ("records") == "p0,p2,p1,p3"
                    && xml->getStringAttribute ("chosen") == "mine,again";
            },
            10000))
            << file.loadFileAsString();

        if (settings != nullptr)
        {
            EXPECT_TRUE (
                runMessageLoopUntil ([&] { return settings->getProperty (records) == juce::var ("p0,p2,p1,p3"); }));
        }
    }
}

// The same with the lists of downloaded versions, recorded by a downloads state in a process of
// its own: a version lost here would bring its update prompt back. When the settings close while
// the lock is held, the recording is applied as the state itself is destroyed.
TEST_F (GlobalSettingsTest, AVersionRecordedWhileAnotherProcessHoldsTheLockKeepsWhatThatProcessRecorded)
{
    for (const auto closeWhileHeld : { false, true })
    {
        SCOPED_TRACE (closeWhileHeld ? "closed while the lock is held" : "the lock let go while open");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<SETTINGS downloaded=\"p0|1\"/>");
        const auto name
            = [&] (const char* what) { return folder.getChildFile (what + juce::String ((int) closeWhileHeld)); };
        const StartSignal recorderStart { name ("record") };

        SpawnedProcess recorder ({ VELMARINE_VERSION_RECORDER, file.getFullPathName(), "mine", "1",
            recorderStart.goFile.getFullPathName(), name ("close").getFullPathName() });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return recorderStart.getReadyFile().exists(); }, 20000));

        SpawnedProcess holder ({ VELMARINE_LOCK_HOLDER, lockFileOf (file).getFullPathName(), "flock",
            name ("write").getFullPathName(), file.getFullPathName(), "<SETTINGS downloaded=\"p0|1 p2|1\"/>" });
        ASSERT_TRUE (holder.waitForLine ("locked", 20000));

        recorderStart.goFile.create();
        ASSERT_TRUE (recorder.waitForLine ("recorded", 20000));
        ASSERT_EQ (parseFile (file)->getStringAttribute ("downloaded"), "p0|1") << "written while the lock was held";

        name ("write").create();
        ASSERT_TRUE (holder.waitForLine ("written", 20000));

        if (closeWhileHeld)
        {
            name ("close").create();
            EXPECT_EQ (recorder.waitForExit (20000), 0);
        }
        else
        {
            holder.kill();
        }

        const auto recorded = [&]
        {
            const auto xml = parseFile (file);
            const auto versions
                = juce::StringArray::fromTokens (xml != nullptr ? xml->getStringAttribute ("downloaded") : "", " ", "");
            return versions.contains ("p0|1") && versions.contains ("mine0|1") && versions.contains ("p2|1");
        };

        EXPECT_TRUE (runMessageLoopUntil (recorded, 10000)) << file.loadFileAsString();

        if (! closeWhileHeld)
        {
            name ("close").create();
            EXPECT_EQ (recorder.waitForExit (20000), 0);
        }
    }
}

TEST_F (GlobalSettingsTest, ChangesAreWrittenAtOnceWithCrLfLineEnds)
{
    GlobalSettings settings (file);
    settings.setProperty (email, "ana@example.com");
    settings.getState().setProperty (downloaded, "p1:1.0", nullptr);

    EXPECT_EQ (file.loadFileAsString(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<SETTINGS email=\"ana@example.com\" downloaded=\"p1:1.0\"/>\r\n");

    settings.removeProperty (email);
    EXPECT_EQ (parseFile (file)->getStringAttribute ("email", "absent"), "absent");
    EXPECT_EQ (settings.getProperty (email), juce::var());
    EXPECT_EQ (settings.getProperty (downloaded), juce::var ("p1:1.0"));

    GlobalSettings reopened (file);
    EXPECT_EQ (reopened.getProperty (downloaded), juce::var ("p1:1.0"));
}

// The file holds the session token: it must never be readable or writable by anyone else, however
// it was before.
TEST_F (GlobalSettingsTest, FileIsOwnerOnlyWhateverItsPermissionsWere)
{
    for (const mode_t before : { (mode_t) 0, (mode_t) 0666, (mode_t) 0644, (mode_t) 0600 })
    {
        if (before != 0)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<SETTINGS authToken=\"secret\"/>");
            chmod (file.getFullPathName().toRawUTF8(), before);
        }
        else
        {
            file.deleteFile();
        }

        GlobalSettings settings (file);
        EXPECT_EQ (permissionsOf (file), (mode_t) 0600) << std::oct << before;

        settings.setProperty (authToken, "new secret " + juce::String ((int) before));
        EXPECT_EQ (permissionsOf (file), (mode_t) 0600) << std::oct << before;
    }
}

TEST_F (GlobalSettingsTest, UnchangedValueWritesNothingAndADeletedFileIsWrittenAnewAtTheNextChange)
{
    GlobalSettings settings (file);
    settings.setProperty (email, "ana@example.com");
    const auto stamp = stampOf (file);

    settings.setProperty (email, "ana@example.com");
    EXPECT_EQ (stampOf (file), stamp);

    file.deleteFile();
    settings.setProperty (email, "ana@example.com");
    runMessageLoopFor (1200);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (settings.getProperty (email), juce::var ("ana@example.com")) << "a missing file is no change";

    settings.setProperty (authToken, "t");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (parseFile (file)->getStringAttribute ("email"), "ana@example.com");
    EXPECT_EQ (parseFile (file)->getStringAttribute ("authToken"), "t");
}

TEST_F (GlobalSettingsTest, FileWithAnotherRootTagIsKeptAsItStands)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<OTHER email=\"ana@example.com\"><CHILD a=\"1\"/></OTHER>");

    GlobalSettings settings (file);
    EXPECT_EQ (settings.getState().getType().toString(), "OTHER");
    EXPECT_EQ (settings.getProperty (email), juce::var ("ana@example.com"));

    settings.setProperty (authToken, "t");
    auto xml = parseFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OTHER");
    EXPECT_NE (xml->getChildByName ("CHILD"), nullptr);
}

// An unreadable file may still hold the user's session and choices: it is moved aside, not lost.
TEST_F (GlobalSettingsTest, UnreadableFileIsKeptBesideTheFreshOne)
{
    const juce::String broken ("authToken: secret, not XML");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (broken);

    GlobalSettings settings (file);

    const juce::File kept (file.getFullPathName() + ".corrupt");
    EXPECT_EQ (kept.loadFileAsString(), broken);
    EXPECT_EQ (permissionsOf (kept), (mode_t) 0600);
    EXPECT_EQ (parseFile (file)->toString(), juce::XmlElement ("SETTINGS").toString());
    EXPECT_EQ (settings.getState().getNumProperties(), 0);

    // Broken again while open: ignored by the reload, moved aside (next to the first) by the next
    // change.
    settings.setProperty (email, "ana@example.com");
    file.replaceWithText ("garbage");
    runMessageLoopFor (1200);
    EXPECT_EQ (file.loadFileAsString(), "garbage") << "a reload never writes";
    EXPECT_EQ (settings.getProperty (email), juce::var ("ana@example.com"));

    settings.setProperty (authToken, "t");
    EXPECT_EQ (kept.loadFileAsString(), broken);
    juce::StringArray keptTexts;

    for (const auto& f : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.corrupt"))
        keptTexts.add (f.loadFileAsString());

    keptTexts.sort (false);
    EXPECT_EQ (keptTexts, (juce::StringArray { broken, "garbage" }));
    EXPECT_EQ (parseFile (file)->getStringAttribute ("email"), "ana@example.com");
}

// Its entities are not expanded: a declared one would otherwise turn into a property's value.
TEST_F (GlobalSettingsTest, FileDeclaringADocumentTypeCountsAsUnreadable)
{
    const juce::String declaring (R"(<!DOCTYPE SETTINGS [<!ENTITY t "planted">]><SETTINGS authToken="&t;"/>)");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (declaring);

    GlobalSettings settings (file);

    EXPECT_TRUE (settings.getProperty (authToken).isVoid());
    EXPECT_EQ (juce::File (file.getFullPathName() + ".corrupt").loadFileAsString(), declaring);
}

// Far larger than any settings file of ours: not read into memory, kept aside like any unreadable
// file. Bytes that are no UTF-8 in a readable file read as replacement characters.
TEST_F (GlobalSettingsTest, AHugeFileIsKeptAsideUnreadAndBrokenTextIsMadeWellFormed)
{
    file.getParentDirectory().createDirectory();
    {
        juce::FileOutputStream out (file);
        out.writeText ("<SETTINGS email=\"big\"/>", false, false, nullptr);
        out.writeRepeatedByte (' ', 17 * 1024 * 1024);
    }

    {
        GlobalSettings settings (file);
        EXPECT_TRUE (settings.getProperty (email).isVoid());
        EXPECT_TRUE (juce::File (file.getFullPathName() + ".corrupt").existsAsFile());
    }

    file.replaceWithData ("<SETTINGS email=\"a\xe2\"/>", 22);
    GlobalSettings settings (file);
    EXPECT_EQ (settings.getProperty (email).toString(), juce::String::fromUTF8 ("a\xef\xbf\xbd"));
}

// A write killed between its temporary file and the rename leaves the temporary file behind.
TEST_F (GlobalSettingsTest, TemporaryFilesLeftByKilledWritesGoAtTheNextStart)
{
    const auto folderOfFile = file.getParentDirectory();
    folderOfFile.createDirectory();

    const auto inFolder = [&] (const juce::String& name) { return folderOfFile.getChildFile (name); };
    const juce::StringArray leftOver { ".VelmarineDownloads.xml.a1B2c3", ".VelmarineDownloads.xml.ZZZZZZ" };
    const juce::StringArray others { ".VelmarineDownloads.xml.toolong", "VelmarineDownloads.xml.a1B2c3",
        ".Other.xml.a1B2c3", ".VelmarineDownloads.xml.corrupt" };

    for (const auto& name : leftOver)
        inFolder (name).replaceWithText ("<SETTINGS half=\"writ");

    for (const auto& name : others)
        inFolder (name).replaceWithText ("kept");

    GlobalSettings settings (file);
    settings.setProperty (email, "ana@example.com");

    for (const auto& name : leftOver)
        EXPECT_FALSE (inFolder (name).exists()) << name;

    for (const auto& name : others)
        EXPECT_EQ (inFolder (name).loadFileAsString(), "kept") << name;

    EXPECT_EQ (parseFile (file)->getStringAttribute ("email"), "ana@example.com");
}

TEST_F (GlobalSettingsTest, OutsideChangeIsReloadedWithoutWritingTheFile)
{
    GlobalSettings settings (file);
    settings.setProperty (email, "ana@example.com");
    settings.setProperty (authToken, "t");

    PropertyChanges changes;
    auto state = settings.getState();
    state.addListener (&changes);

    // Written within the same second as our own write: still noticed.
    file.replaceWithText ("<SETTINGS email=\"bo@example.com\" downloaded=\"p1:2.0\"/>");
    const auto stamp = stampOf (file);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return settings.getProperty (downloaded) == juce::var ("p1:2.0"); }));
    EXPECT_EQ (settings.getProperty (email), juce::var ("bo@example.com"));
    EXPECT_FALSE (state.hasProperty (authToken)) << "a property the file lacks is removed";
    EXPECT_EQ (changes.changed, (std::vector<juce::String> { "authToken", "email", "downloaded" }));
    EXPECT_EQ (stampOf (file), stamp);

    state.removeListener (&changes);
}

TEST_F (GlobalSettingsTest, ChangeMadeByAListenerDuringAReloadIsWritten)
{
    GlobalSettings settings (file);
    auto state = settings.getState();

    struct Follower : velmarine_utilities::ValueTreePropertyChangeListener
    {
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            // The session drops its token when the account changes.
            if (property == email)
                tree.removeProperty (authToken, nullptr);
        }
    } follower;

    state.addListener (&follower);
    file.replaceWithText ("<SETTINGS authToken=\"old\" email=\"bo@example.com\"/>");

    ASSERT_TRUE (runMessageLoopUntil ([&] { return settings.getProperty (email) == juce::var ("bo@example.com"); }));
    EXPECT_FALSE (state.hasProperty (authToken));
    EXPECT_FALSE (parseFile (file)->hasAttribute ("authToken"));
    state.removeListener (&follower);
}

TEST_F (GlobalSettingsTest, WorkerThreadWritesWhileTheMessageThreadReadsAndPolls)
{
    GlobalSettings settings (file);
    std::atomic<bool> done { false };

    std::thread worker (
        [&]
        {
            GlobalSettings workerSettings (file);

            for (int i = 1; i <= 100; ++i)
                workerSettings.setProperty (downloaded, i);

            done = true;
        });

    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            settings.getProperty (downloaded);
            return done.load();
        },
        20000));
    worker.join();

    EXPECT_EQ (settings.getProperty (downloaded), juce::var (100));
    EXPECT_EQ (parseFile (file)->getIntAttribute ("downloaded"), 100);
}

// Several objects on one file exist at once (the session, each copy of the download state, the
// panels): a change made through one must never be undone by another's next write.
TEST_F (GlobalSettingsTest, ObjectsOnOneFileInOneProcessShareWhatTheySee)
{
    GlobalSettings session (file);
    GlobalSettings downloads (file);

    session.setProperty (authToken, "t");
    downloads.setProperty (downloaded, "p1:1.0");
    session.removeProperty (authToken);
    downloads.getState().setProperty (email, "ana@example.com", nullptr);

    EXPECT_EQ (session.getState(), downloads.getState()) << "one tree per file";

    for (auto* settings : { &session, &downloads })
    {
        EXPECT_FALSE (settings->getState().hasProperty (authToken));
        EXPECT_EQ (settings->getProperty (downloaded), juce::var ("p1:1.0"));
        EXPECT_EQ (settings->getProperty (email), juce::var ("ana@example.com"));
    }

    auto xml = parseFile (file);
    EXPECT_FALSE (xml->hasAttribute ("authToken"));
    EXPECT_EQ (xml->getStringAttribute ("downloaded"), "p1:1.0");
    EXPECT_EQ (xml->getStringAttribute ("email"), "ana@example.com");
}

TEST_F (GlobalSettingsTest, WriteStartsFromWhatAnotherWriterLeftOnDisk)
{
    GlobalSettings settings (file);
    settings.setProperty (authToken, "t");

    // Written by someone else just now, before the poll has seen it.
    file.replaceWithText ("<SETTINGS authToken=\"t\" downloaded=\"p1:1.0\"><DOWNLOAD id=\"p1\"/></SETTINGS>");
    settings.setProperty (email, "ana@example.com");

    auto xml = parseFile (file);
    EXPECT_EQ (xml->getStringAttribute ("authToken"), "t");
    EXPECT_EQ (xml->getStringAttribute ("downloaded"), "p1:1.0");
    EXPECT_EQ (xml->getStringAttribute ("email"), "ana@example.com");
    EXPECT_NE (xml->getChildByName ("DOWNLOAD"), nullptr) << "children this object did not change are kept";
    EXPECT_EQ (settings.getProperty (downloaded), juce::var ("p1:1.0"));
}

TEST_F (GlobalSettingsTest, TwoProcessesWritingInTheSameSecondKeepEveryProperty)
{
    GlobalSettings settings (file);
    settings.setProperty (email, "ana@example.com");

    // The other process opens the file now and writes only after this process's next write, from
    // a tree that has not seen it.
    const auto goFile = folder.getChildFile ("go");
    juce::ChildProcess writer;
    ASSERT_TRUE (writer.start (juce::StringArray { VELMARINE_SETTINGS_WRITER, file.getFullPathName(), "downloaded",
                                   "p1:1.0", goFile.getFullPathName() },
        juce::ChildProcess::wantStdOut));
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return velmarine_test::StartSignal { goFile }.getReadyFile().exists(); }, 20000));

    settings.setProperty (authToken, "t");
    const auto ourWriteTime = file.getLastModificationTime();
    goFile.create();

    const auto writerTree = writer.readAllProcessOutput();
    ASSERT_TRUE (writer.waitForProcessToFinish (20000));
    ASSERT_EQ (writer.getExitCode(), 0u) << writerTree;

    // Whole-second file times cannot tell the two writes apart.
    file.setLastModificationTime (ourWriteTime);

    auto inFile = parseFile (file);
    auto inWriter = juce::parseXML (writerTree);
    ASSERT_NE (inWriter, nullptr) << writerTree;

    for (const auto* xml : { inFile.get(), inWriter.get() })
    {
        EXPECT_EQ (xml->getStringAttribute ("email"), "ana@example.com");
        EXPECT_EQ (xml->getStringAttribute ("authToken"), "t");
        EXPECT_EQ (xml->getStringAttribute ("downloaded"), "p1:1.0");
    }

    EXPECT_TRUE (runMessageLoopUntil ([&] { return settings.getProperty (downloaded) == juce::var ("p1:1.0"); }));
    EXPECT_EQ (settings.getProperty (authToken), juce::var ("t"));
}

// Both processes write many times, as fast as they can, from the same moment on: only the lock
// between processes keeps one's read-change-write from undoing the other's.
TEST_F (GlobalSettingsTest, TwoProcessesWritingAtOnceLoseNoWrite)
{
    constexpr int rounds = 150;
    const auto goFile = folder.getChildFile ("go");
    juce::ChildProcess writer;
    ASSERT_TRUE (writer.start (juce::StringArray { VELMARINE_SETTINGS_WRITER, file.getFullPathName(), "theirs", "1",
                                   goFile.getFullPathName(), juce::String (rounds) },
        juce::ChildProcess::wantStdOut));

    GlobalSettings settings (file);
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return velmarine_test::StartSignal { goFile }.getReadyFile().exists(); }, 20000));
    goFile.create();

    for (int round = 0; round < rounds; ++round)
        settings.setProperty ("ours" + juce::String (round), 1);

    const auto writerTree = writer.readAllProcessOutput();
    ASSERT_TRUE (writer.waitForProcessToFinish (60000));
    ASSERT_EQ (writer.getExitCode(), 0u) << writerTree;

    const auto inFile = parseFile (file);
    ASSERT_NE (inFile, nullptr);
    int lost = 0;

    for (int round = 0; round < rounds; ++round)
        for (const auto* name : { "ours", "theirs" })
            if (! inFile->hasAttribute (name + juce::String (round)))
                ++lost;

    EXPECT_EQ (lost, 0) << "of " << 2 * rounds << " writes";
}

TEST (GlobalSettings, UserAppDataFileIsInTheConfigFolder)
{
    EXPECT_EQ (GlobalSettings::getUserAppDataFile ("Velmarine", "VelmarineDownloads.xml"),
        juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".config/Velmarine/VelmarineDownloads.xml"));
}
