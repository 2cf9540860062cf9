/*
 * Drives a SettingsPanel built over a GlobalSettings stored in an XML file in a temporary folder,
 * plus a separate view-state tree, and checks both what the panel shows and what it writes. The
 * fixture builds the panel only through makePanel. Each test, or each pass of a loop, therefore
 * gets a fresh panel that reads the current settings. The tests cover the default download folder,
 * choosing a folder through a chooser that does not block, and toggles that follow properties
 * written by the panel, by a second GlobalSettings or by another process. They also check the
 * panel's layout and painted pixels.
 */
#include "app/panels/PanelTestSupport.h"

#include "panels/SettingsPanel.h"
#include "state/Identifiers.h"
#include "support/HomeDownloadsFolders.h"
#include "support/StartSignal.h"

using namespace velmarine_test;

namespace
{
// Home folder set up by ScopedHomeWithoutDownloadsFolders; each case creates its Downloads-like
// entries under it.
juce::File homeFolder()
{
    return ScopedHomeWithoutDownloadsFolders::getHomeFolder();
}
} // namespace

class SettingsPanelTest : public ::testing::Test
{
protected:
    // Drops the panel before the settings file is deleted, because this body runs before any
    // member is destroyed.
    ~SettingsPanelTest() override
    {
        panel = nullptr;
        settingsFile.deleteFile();
    }

    // Replaces any earlier panel, so a case starts from a panel that reads the settings anew; the
    // 400 by 300 size is the one the layout test's expected bounds assume.
    SettingsPanel& makePanel()
    {
        panel = std::make_unique<SettingsPanel> (settings.getState(), viewState);
        panel->setSize (400, 300);
        return *panel;
    }

    ScopedApplicationLookAndFeel applicationLook;
    ScopedTemporaryFolder folder;
    // Declared after folder so that it can be built from it, and before settings, which takes it.
    juce::File settingsFile { folder.getChildFile ("VelmarineDownloads.xml") };
    velmarine_utilities::GlobalSettings settings { settingsFile };
    juce::ValueTree viewState { IDs::VIEW };
    std::unique_ptr<SettingsPanel> panel;
};

TEST_F (SettingsPanelTest, TheDefaultFolderIsTheHomeDownloadsFolderElseTheDesktop)
{
    // Downloads wins only when it is a folder, then My Downloads, then the desktop directory
    // whether or not it exists.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> homeEntries; // name, is a folder
        const char* expected; // a home folder child, or null for the desktop
    };

    const Case cases[] = {
        { "Downloads exists", { { "Downloads", true }, { "My Downloads", true } }, "Downloads" },
        { "only My Downloads", { { "My Downloads", true } }, "My Downloads" },
        { "Downloads is a plain file", { { "Downloads", false }, { "My Downloads", true } }, "My Downloads" },
        { "neither: the desktop, existing or not", { { "Downloads", false } }, nullptr },
        { "nothing at all", {}, nullptr },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        // Constructed inside the loop, so each case gets its own scope before it creates its
        // entries.
        const ScopedHomeWithoutDownloadsFolders cleanUp;

        // A plain file named Downloads is made with create() rather than createDirectory(), to
        // show that a file of that name does not count.
        for (const auto& [name, isFolder] : testCase.homeEntries)
            ASSERT_TRUE (isFolder ? homeFolder().getChildFile (name).createDirectory().wasOk()
                                  : homeFolder().getChildFile (name).create().wasOk());

        const auto expected = testCase.expected != nullptr
            ? homeFolder().getChildFile (testCase.expected)
            : juce::File::getSpecialLocation (juce::File::userDesktopDirectory);

        auto& shown = makePanel();
        EXPECT_EQ (shown.downloadLocationProperty.getText(), expected.getFullPathName());

        // Showing the default writes nothing.
        EXPECT_FALSE (settings.getState().hasProperty (IDs::downloadLocation));
    }
}

TEST_F (SettingsPanelTest, ChoosingAFolderWritesItAndCancellingChangesNothing)
{
    auto& shown = makePanel();
    const auto chosen = folder.getChildFile ("Chosen");
    ASSERT_TRUE (chosen.createDirectory().wasOk());

    // An empty File stands for a cancelled choice and must leave the property unset.
    shown.downloadLocationChosen ({});
    EXPECT_FALSE (settings.getState().hasProperty (IDs::downloadLocation));

    shown.downloadLocationChosen (chosen);
    EXPECT_EQ (settings.getProperty (IDs::downloadLocation), juce::var (chosen.getFullPathName()));
    EXPECT_EQ (shown.downloadLocationProperty.getText(), chosen.getFullPathName());
    // The path must reach the XML file as well as the in-memory tree.
    EXPECT_TRUE (settingsFile.loadFileAsString().contains (chosen.getFullPathName()));
}

TEST_F (SettingsPanelTest, TheFolderChooserNeitherBlocksNorOutlivesThePanel)
{
    auto& shown = makePanel();

    // Returns at once with the chooser open; the window keeps running.
    shown.chooseLocationButton.onClick();
    EXPECT_TRUE (shown.isChoosingDownloadLocation());
    // Running the message loop while the chooser is open shows that the click did not start a
    // modal loop of its own.
    runMessageLoopFor (300);

    // The panel goes while the chooser is open: the chooser goes with it and writes nothing.
    panel = nullptr;
    runMessageLoopFor (300);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (settings.getState().hasProperty (IDs::downloadLocation));
}

TEST_F (SettingsPanelTest, TogglesFollowTheirPropertiesWhoeverWritesThem)
{
    auto& shown = makePanel();

    // Nothing written: install on, notify off, the panel's cross not toggled.
    EXPECT_TRUE (shown.autoInstallToggle.getToggleState());
    EXPECT_FALSE (shown.notifyRevisionsToggle.getToggleState());
    // The toggle's name differs from its button text; the name is what the layout test prints on a
    // bounds mismatch.
    EXPECT_EQ (shown.autoInstallToggle.getName(), "Install when download completes (auto install)");
    EXPECT_EQ (shown.autoInstallToggle.getButtonText(), "Show download when completed");

    // A click writes the property, and the file.
    shown.notifyRevisionsToggle.triggerClick();
    // Polled through the message loop, since the click's effect on the toggle may arrive
    // asynchronously.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return shown.notifyRevisionsToggle.getToggleState(); }));
    EXPECT_TRUE ((bool) settings.getProperty (IDs::notifyRevisions));

    // Another GlobalSettings on the same file in this process.
    velmarine_utilities::GlobalSettings other (settingsFile);
    other.setProperty (IDs::install, false);
    EXPECT_FALSE (shown.autoInstallToggle.getToggleState());

    // Another program writing the file.
    const auto goFile = folder.getChildFile ("go");
    juce::ChildProcess writer;
    // Handshake: wait for the ready file that StartSignal derives from the go file, create the go
    // file, then wait for the writer to end before polling the toggle for up to 10 seconds.
    ASSERT_TRUE (writer.start (juce::StringArray { VELMARINE_SETTINGS_WRITER, settingsFile.getFullPathName(),
                                   "notifyRevisions", "0", goFile.getFullPathName() },
        juce::ChildProcess::wantStdOut));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return StartSignal { goFile }.getReadyFile().exists(); }, 20000));
    goFile.create();
    // Reads the writer's output to its end before waiting for it, so the writer cannot stall on a
    // full output pipe.
    writer.readAllProcessOutput();
    ASSERT_TRUE (writer.waitForProcessToFinish (20000));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! shown.notifyRevisionsToggle.getToggleState(); }, 10000));

    // The cross is bound to the view state's settingsVisible.
    viewState.setProperty (IDs::settingsVisible, true, nullptr);
    EXPECT_TRUE (shown.closeButton.getToggleState());
    // The click clears settingsVisible, and the cross then follows the property back to off.
    shown.closeButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! shown.closeButton.getToggleState(); }));
    EXPECT_FALSE ((bool) viewState[IDs::settingsVisible]);
}

TEST_F (SettingsPanelTest, LaysItselfOutAtTheContainersSize)
{
    auto& shown = makePanel();

    // Bounds for a 400 by 300 panel: a 2-pixel margin, a 30-pixel title row with the cross at its
    // right (368 + 30 = 398), a 26-pixel location row with its button at 366, then two toggles at
    // x 5 and 390 wide.
    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        { &shown.closeButton, { 368, 2, 30, 30 } },
        { &shown.titleLabel, { 2, 2, 366, 30 } },
        { &shown.downloadLocationProperty, { 2, 36, 364, 26 } },
        { &shown.chooseLocationButton, { 366, 36, 32, 25 } },
        { &shown.notifyRevisionsToggle, { 5, 67, 390, 20 } },
        { &shown.autoInstallToggle, { 5, 95, 390, 48 } },
    };

    for (const auto& [component, expected] : bounds)
        EXPECT_EQ (component->getBounds(), expected) << component->getName();

    EXPECT_EQ (shown.titleLabel.getFont().getHeight(), 24.0f);

    // The panel's fill, and the version at its foot.
    const auto image = renderComponent (shown, AppColours::background);
    // The centre pixel at (200, 200) must be the panel's fill colour.
    EXPECT_EQ (image.getPixelAt (200, 200), juce::Colour (0xff3d424d));
    // Within the 60 by 16 box at the bottom left, some pixels but not all match the fill, so
    // something is drawn there; the 200 by 16 box further right must be pure fill, with zero
    // tolerance.
    EXPECT_GT (countPixelsCloseTo (image, { 10, 280, 60, 16 }, juce::Colour (0xff3d424d), 10), 0);
    EXPECT_LT (countPixelsCloseTo (image, { 10, 280, 60, 16 }, juce::Colour (0xff3d424d), 10), 60 * 16);
    EXPECT_EQ (countPixelsCloseTo (image, { 100, 280, 200, 16 }, juce::Colour (0xff3d424d), 0), 200 * 16);
    // Saves the rendered image alongside the test results for inspection.
    writeArtefact (image, "settings-panel.png");

    // Too low for one row: the grid gives its items rows of their own size, without failing.
    shown.setSize (400, 20);
    // Passes if these calls return; no bounds are checked at a zero size.
    shown.setSize (0, 0);
}
