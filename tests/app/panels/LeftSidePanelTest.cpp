/*
 * Tests LeftSidePanel: the five list-type buttons and their counts, the search box, the layout,
 * and the category pane, against a fixture of products in various version states. Counts are read
 * from each button's count property, and the selected type from the buttons' toggle states.
 * clickWith holds global modifier keys across a click so shift, ctrl and alt clicks can be
 * simulated. Tests change the shared VIEW tree or DownloadsState, then pump the message loop
 * before checking the panel. They cover changes made by downloads, by another DownloadsState on
 * the same settings file, and by a spawned process.
 */
#include "support/JucePrinters.h"

#include "app/panels/PanelTestSupport.h"
#include "app/panels/ProductPanelsFixture.h"
#include "panels/CategoriesPane.h"
#include "support/SpawnedProcess.h"

using velmarine_test::runMessageLoopFor;
using velmarine_test::runMessageLoopUntil;

namespace
{
// A button with no count property converts to 0, as a void juce::var does.
std::array<int, 5> countsOf (LeftSidePanel& panel)
{
    std::array<int, 5> counts {};

    for (int type = 0; type < 5; ++type)
        counts[(size_t) type] = panel.getListTypeButton (type).getProperties()[IDs::count];

    return counts;
}

// Returns -1 when no button is toggled, as happens when productListType holds a value outside 0 to
// 4.
int selectedListType (LeftSidePanel& panel)
{
    for (int type = 0; type < 5; ++type)
        if (panel.getListTypeButton (type).getToggleState())
            return type;

    return -1;
}

// Untoggled category buttons get an " (off)" suffix, so one string array shows both the order and
// the states.
juce::StringArray buttonTexts (LeftSidePanel::CategoriesPane& pane)
{
    juce::StringArray texts;

    for (auto& button : pane.getButtons())
        texts.add (button->getButtonText() + (button->getToggleState() ? "" : " (off)"));

    return texts;
}

// Compares bounds first, then every pixel; used to tell whether changing a few characters changes
// the picture.
bool drawAlike (const juce::Image& first, const juce::Image& second)
{
    if (first.getBounds() != second.getBounds())
        return false;

    for (auto y = 0; y < first.getHeight(); ++y)
        for (auto x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                return false;

    return true;
}

void clickWith (juce::Button& button, juce::ModifierKeys modifiers)
{
    // triggerClick is delivered asynchronously, so the modifiers must stay set while the loop
    // runs, then are cleared so later clicks are plain.
    juce::ModifierKeys::currentModifiers = modifiers;
    button.triggerClick();
    runMessageLoopFor (20);
    juce::ModifierKeys::currentModifiers = {};
}
} // namespace

class SidePanel : public ProductPanelsFixture
{
protected:
    // Fields are id, name, latest version, downloaded version, ignored version and categories.
    // With nothing hidden the counts are {5, 1, 3, 4, 0}. "new" is the one product never
    // downloaded. "update", "ignored" and "hiddenUpdate" have a newer version. Four products have
    // some downloaded version.
    SidePanel()
    {
        addListedProducts ({
            { "new", "New", "1.0", {}, {}, "Synths" },
            { "current", "Current", "2.0", "2.0", {}, "Effects|Synths" },
            { "update", "Update", "1.3", "1.2", {}, "" },
            { "ignored", "Ignored", "3.1", "3.0", "3.1" },
            { "hiddenUpdate", "Hidden Update", "1.1", "1.0", {}, "synths" },
        });
    }

    // The 170 by 640 size is what the layout test's coordinates assume.
    std::unique_ptr<LeftSidePanel> makePanel()
    {
        auto panel = std::make_unique<LeftSidePanel> (shared->downloadsState, view);
        panel->setSize (170, 640);
        return panel;
    }
};

TEST_F (SidePanel, CountsFollowVersionsAndTheHiddenListButNotSearchOrCategories)
{
    // Hiding "hiddenUpdate" takes it out of every other count and adds 1 to the last;
    // "HIDDENUPDATE" matches nothing because ids are case-sensitive.
    const std::pair<juce::String, std::array<int, 5>> cases[] = {
        { "", { 5, 1, 3, 4, 0 } },
        { "hiddenUpdate", { 4, 1, 2, 3, 1 } },
        { "hiddenUpdate|new", { 3, 0, 2, 3, 2 } },
        { "HIDDENUPDATE", { 5, 1, 3, 4, 0 } },
    };

    for (const auto& [hidden, counts] : cases)
    {
        // Each case builds a fresh VIEW whose search and disabled categories would exclude every
        // product, to show counts ignore both.
        view = juce::ValueTree (IDs::VIEW);
        view.setProperty (IDs::hiddenProductIDs, hidden, nullptr);
        view.setProperty (IDs::searchText, "nothing matches", nullptr);
        view.setProperty (IDs::disabledCategories, "Synths|Effects|None|synths", nullptr);
        auto panel = makePanel();
        EXPECT_EQ (countsOf (*panel), counts) << hidden;
    }
}

TEST_F (SidePanel, ListTypeButtonsFollowTheViewAndCountAgainOnEachAnnouncement)
{
    auto panel = makePanel();
    EXPECT_EQ (selectedListType (*panel), 0);

    // The toggle follows synchronously; no loop pumping is needed before the check.
    view.setProperty (IDs::productListType, 3, nullptr);
    EXPECT_EQ (selectedListType (*panel), 3);

    // Counts change only when productListType is announced.
    view.setProperty (IDs::hiddenProductIDs, "new", nullptr);
    EXPECT_EQ (countsOf (*panel)[4], 0);
    // 7 selects no button, but it is still an announcement, so the hidden count is recomputed and
    // picks up "new".
    view.setProperty (IDs::productListType, 7, nullptr);
    EXPECT_EQ (selectedListType (*panel), -1);
    EXPECT_EQ (countsOf (*panel)[4], 1);

    // The click goes through the message loop before it writes productListType.
    panel->getListTypeButton (2).triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ ((int) view[IDs::productListType], 2);
    EXPECT_EQ (selectedListType (*panel), 2);

    // The selected button again writes the same value: nothing is announced, nothing counted.
    view.setProperty (IDs::hiddenProductIDs, "", nullptr);
    panel->getListTypeButton (2).triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ (countsOf (*panel)[4], 1);

    // Forces an announcement without a value change, so the cleared hidden list is finally
    // counted.
    view.sendPropertyChangeMessage (IDs::productListType);
    EXPECT_EQ (countsOf (*panel)[4], 0);
}

// Each installation that ends moves its product from "Not installed" to "Installed products" on
// the buttons, without a click.
TEST_F (SidePanel, CountsFollowEachInstallationInARowWithoutAClick)
{
    // Four more never-downloaded products bring the totals to {9, 5, 3, 4, 0}; each has a file
    // name so it can really be downloaded.
    const juce::StringArray ids { "guideA", "guideB", "guideC", "guideD" };

    for (const auto& id : ids)
        addListedProduct ({ id, "Guide " + id, "1.0", {}, {}, {}, id + ".pdf" });

    auto panel = makePanel();
    EXPECT_EQ (countsOf (*panel), (std::array<int, 5> { 9, 5, 3, 4, 0 }));

    for (int installed = 1; installed <= ids.size(); ++installed)
    {
        SCOPED_TRACE (installed);
        const auto product = shared->downloadsState.products.getChildWithProperty (IDs::id, ids[installed - 1]);
        ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        ASSERT_TRUE (waitForCompletion (product));

        // Each finished install moves one product from index 1 to index 3; after two it is {9, 3,
        // 3, 6, 0}.
        const std::array<int, 5> expected { 9, 5 - installed, 3, 4 + installed, 0 };
        EXPECT_TRUE (runMessageLoopUntil ([&] { return countsOf (*panel) == expected; }));
        // Repeats the check so a failure prints the actual counts, which the wait alone does not.
        EXPECT_EQ (countsOf (*panel), expected);
    }
}

// A version recorded while the panel shows moves its product between the counts without a click:
// here, as the product row's "I already have this version" records it, and by another instance on
// the same settings file, in this process or in another one.
TEST_F (SidePanel, CountsFollowVersionsRecordedHereOrByAnotherInstance)
{
    // "other" and "theirs0" start undownloaded, giving {7, 3, 3, 4, 0} before any step.
    addListedProducts ({
        { "other", "Other", "1.0" },
        { "theirs0", "Theirs", "1.5" },
    });

    const velmarine_test::ScopedTemporaryFolder folder;
    auto& state = shared->downloadsState;

    struct Step
    {
        const char* name;
        std::function<void()> record;
        std::array<int, 5> counts;
    };

    // Each step's counts build on the previous one. Marking "new" moves it to installed. Marking
    // "update" at its latest version removes it from updates. The other-state step does the same
    // for "other". The process step moves the last undownloaded product into both updates and
    // installed.
    const Step steps[] = {
        { "a product not installed, marked as downloaded", [&] { state.markAsDownloaded (state.getProduct ("new")); },
            { 7, 2, 3, 5, 0 } },
        { "an update, marked as downloaded", [&] { state.markAsDownloaded (state.getProduct ("update")); },
            { 7, 2, 2, 5, 0 } },
        { "another state on the settings file",
            [&] {
                // A second DownloadsState on a copy of the products; its write can reach the panel
                // only through the shared settings file.
                velmarine_utilities::DownloadsState (settingsFile, products.createCopy())
                    .setDownloadedVersion ("other", "1.0");
            },
            { 7, 1, 2, 6, 0 } },
        { "another process, which records an older version than the latest",
            [&]
            {
                const auto goFile = folder.getChildFile ("go");
                ASSERT_TRUE (goFile.create());
                velmarine_test::SpawnedProcess recorder ({ VELMARINE_VERSION_RECORDER, settingsFile.getFullPathName(),
                                                             "theirs", "1", goFile.getFullPathName() },
                    true);
                // A non-zero exit or a timeout after 20 seconds fails the step, printing what the
                // process wrote.
                ASSERT_EQ (recorder.waitForExit (20000), 0) << recorder.readToEnd (1000);
            },
            { 7, 0, 3, 7, 0 } },
    };

    auto panel = makePanel();
    EXPECT_EQ (countsOf (*panel), (std::array<int, 5> { 7, 3, 3, 4, 0 }));

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.record();
        // The longer timeout allows for a change made by another process to arrive through the
        // settings file.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return countsOf (*panel) == step.counts; }, 20000));
        EXPECT_EQ (countsOf (*panel), step.counts);
    }
}

TEST_F (SidePanel, TheSearchBoxWritesEveryChangeAndStartsWithTheSearchInForce)
{
    // Set before the panel exists, so the editor must read it at construction.
    view.setProperty (IDs::searchText, "alp", nullptr);
    auto panel = makePanel();
    auto& editor = panel->getSearchPane().getEditor();
    EXPECT_EQ (editor.getText(), "alp");

    juce::StringArray written;
    velmarine_utilities::ValueChangedCallback watch (view.getPropertyAsValue (IDs::searchText, nullptr),
        [&written] (juce::Value& value) { written.add (value.toString()); });

    // Clearing writes "" as well; the recorded writes are dropped so only the typed sequence is
    // compared.
    editor.clear();
    runMessageLoopFor (20);
    written.clear();

    for (auto* key : { "a", "b", "c" })
    {
        editor.insertTextAtCaret (key);
        runMessageLoopFor (20);
    }

    editor.selectAll();
    editor.deleteBackwards (false);
    runMessageLoopFor (20);
    // Each keystroke writes its full text at once, and deleting a selection writes "".
    EXPECT_EQ (written, juce::StringArray ({ "a", "ab", "abc", "" }));
}

TEST_F (SidePanel, LayoutInTheDefaultWindow)
{
    auto panel = makePanel();
    juce::Component* heading = panel->getChildComponent (0);

    // Elements sit 18 pixels in from each side (170 - 2 × 18 = 134 wide). Buttons are 30 tall and
    // stacked from y 42, so button 4 is at 42 + 4 × 30 = 162. The search pane starts 12 below it
    // at 204, and the categories start 12 below the search pane at 274, running to 12 above the
    // bottom (640 - 274 - 12 = 354).
    EXPECT_EQ (heading->getBounds(), juce::Rectangle<int> (18, 12, 134, 30));
    EXPECT_EQ (panel->getListTypeButton (0).getBounds(), juce::Rectangle<int> (18, 42, 134, 30));
    EXPECT_EQ (panel->getListTypeButton (4).getBounds(), juce::Rectangle<int> (18, 162, 134, 30));
    EXPECT_EQ (panel->getSearchPane().getBounds(), juce::Rectangle<int> (18, 204, 134, 58));
    EXPECT_EQ (panel->getSearchPane().getEditor().getBounds(), juce::Rectangle<int> (0, 30, 134, 24));
    EXPECT_EQ (panel->getCategoriesPane().getBounds(), juce::Rectangle<int> (18, 274, 134, 354));
    EXPECT_EQ (panel->getCategoriesPane().getButtons()[1]->getBounds(), juce::Rectangle<int> (0, 60, 134, 30));
}

TEST_F (SidePanel, CountsOfUpToFiveDigitsShowWholeBesideWholeTexts)
{
    const velmarine_test::ScopedApplicationLookAndFeel lookAndFeel;
    auto panel = makePanel();

    // Sets the count and text on the real button and renders it over the background colour, so
    // successive renders differ only in what was set.
    const auto render = [&panel] (int type, int count, const juce::String& text)
    {
        auto& button = panel->getListTypeButton (type);
        button.getProperties().set (IDs::count, count);
        button.setButtonText (text);
        return velmarine_test::renderComponent (button, AppColours::background);
    };

    // A count or a text cut short ("10...") draws alike whatever its last characters are; one
    // shown whole does not.
    for (int type = 0; type < 5; ++type)
    {
        const auto text = panel->getListTypeButton (type).getButtonText();

        // Each pair differs only in its last digits, so a count cut short would render both the
        // same and fail.
        for (const auto& [count, other] : { std::pair (10000, 10009), std::pair (99999, 99990), std::pair (7, 8) })
            EXPECT_FALSE (drawAlike (render (type, count, text), render (type, other, text))) << count << " " << text;

        // Swapping the text's last character must also show, proving the label is not cut short
        // beside a five-digit count.
        EXPECT_FALSE (drawAlike (render (type, 99999, text), render (type, 99999, text.dropLastCharacters (1) + "#")))
            << text;
    }

    // As an account of ten thousand products, ten of them installed, shows them.
    const int shownCounts[] = { 10000, 9990, 2, 10, 0 };

    for (int type = 0; type < 5; ++type)
        panel->getListTypeButton (type).getProperties().set (IDs::count, shownCounts[type]);

    // Saved as an image file so the large-count layout can be inspected by eye.
    velmarine_test::writeArtefact (velmarine_test::renderOnWindowBackground (*panel), "side-panel-large-counts.png");
}

TEST_F (SidePanel, CategoriesComeFromTheProductsWithNoneForProductsWithout)
{
    // "Tools|" yields both "Tools" and an empty category, which sorts first. A product named with
    // "None" shares the button used for products without categories.
    addListedProduct ({ "tail", "Tail", "1.0", {}, {}, "Tools|" });
    addListedProduct ({ "named", "Named", "1.0", {}, {}, "None" });
    // CSV-style quoting makes one category, 12" Vinyl|Tape, despite the '|' and the doubled quote
    // inside it.
    addListedProduct ({ "quoted", "Quoted", "1.0", {}, {}, "\"12\"\" Vinyl|Tape\"" });
    auto panel = makePanel();

    // Buttons are sorted case-sensitively, so "Synths" and "synths" are separate and uppercase
    // sorts before lowercase.
    EXPECT_EQ (buttonTexts (panel->getCategoriesPane()),
        juce::StringArray ({ "", "12\" Vinyl|Tape", "Effects", "None", "Synths", "Tools", "synths" }));
}

TEST_F (SidePanel, CategoryClicksSwitchOneOrShowOneAlone)
{
    struct Click
    {
        juce::String category;
        bool withModifier;
        juce::var disabledAfter;
        juce::StringArray buttonsAfter;
    };

    // A plain click toggles one category in disabledCategories, and "Unknown" survives though no
    // button shows it. A modified click on a category disables every other shown one, replacing
    // the list. Repeating that click on the category already shown alone clears the list.
    const Click clicks[] = {
        { "Effects", false, "Unknown|Effects", { "Effects (off)", "None", "Synths", "synths" } },
        { "Effects", false, "Unknown", { "Effects", "None", "Synths", "synths" } },
        { "None", true, "Effects|Synths|synths", { "Effects (off)", "None", "Synths (off)", "synths (off)" } },
        { "None", true, "", { "Effects", "None", "Synths", "synths" } },
        { "synths", false, "synths", { "Effects", "None", "Synths", "synths (off)" } },
        { "synths", true, "Effects|None|Synths", { "Effects (off)", "None (off)", "Synths (off)", "synths" } },
        { "Synths", true, "Effects|None|synths", { "Effects (off)", "None (off)", "Synths", "synths (off)" } },
    };

    // "Unknown" matches no product's category, to show unrelated entries are kept by plain clicks.
    view.setProperty (IDs::disabledCategories, "Unknown", nullptr);
    auto panel = makePanel();
    auto& pane = panel->getCategoriesPane();
    auto list = makeList();

    for (const auto& click : clicks)
    {
        // Buttons are found by exact text, so "Synths" and "synths" pick different buttons.
        auto& button = **std::find_if (pane.getButtons().begin(), pane.getButtons().end(),
            [&] (auto& b) { return b->getButtonText() == click.category; });
        clickWith (button, click.withModifier ? juce::ModifierKeys::shiftModifier : 0);

        const auto description = click.category + (click.withModifier ? " with shift" : "");
        EXPECT_EQ (view[IDs::disabledCategories].toString(), click.disabledAfter.toString()) << description;
        EXPECT_EQ (buttonTexts (pane), click.buttonsAfter) << description;
    }

    // Ctrl and alt serve as shift does.
    clickWith (**pane.getButtons().begin(), juce::ModifierKeys::ctrlModifier);
    // The first button is Effects: ctrl shows it alone, and alt then restores all categories.
    EXPECT_EQ (view[IDs::disabledCategories].toString(), "None|Synths|synths");
    clickWith (**pane.getButtons().begin(), juce::ModifierKeys::altModifier);
    EXPECT_EQ (view[IDs::disabledCategories].toString(), "");
    // With nothing disabled, the list shows all five products.
    EXPECT_EQ (listedIDs (*list).size(), 5);
}
