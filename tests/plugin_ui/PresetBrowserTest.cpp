/*
 * Exercises how the preset browser behaves: filters narrowing presets stage by stage, predicates
 * and comparators deciding what is shown and in what order, and tree changes batched into one
 * deferred rebuild. It also covers when selection and choice are reported, and how the browser
 * copes with throwing functions, re-entrant callbacks and being deleted inside a callback. Clicks
 * are simulated by sending mouse events straight to row components inside a list box's viewport.
 * settle runs the message loop so that deferred work happens. The fixture holds a tree of five
 * presets and a browser over it, sized so every row exists and can be clicked.
 */
#include "plugin_ui/PresetBrowserTestSupport.h"
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using namespace velmarine_test;
using velmarine_utilities::PresetBrowser;

namespace
{
// Pad and bass each cover two presets and ann authors three, so selections narrow to different
// counts.
const juce::StringArray fivePresets { "Pad1 pad ann", "Bass1 bass bob", "Lead1 lead ann", "Pad2 pad cy",
    "Bass2 bass ann" };

int compareNames (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Plain string order of names, so P10 sorts before P2.
    return a[nameProperty].toString().compare (b[nameProperty].toString());
}

/** Presses and releases the mouse on a row of a list box, as the user does; twice for a double-click.
    Stops when the row goes, as the framework does when a handler deletes what it clicked. */
void clickRow (juce::ListBox& list, int row, int clicks = 1)
{
    // Rows live inside the viewport's viewed component; a row is found by a hit test at x 4 and
    // its vertical centre, so with 22-pixel rows, row 2 is hit at y 55.
    auto& rows = *list.getViewport()->getViewedComponent();
    const auto y = row * list.getRowHeight() + list.getRowHeight() / 2;
    // Becomes null if a handler deletes the row component, which every later step checks before
    // touching it.
    const juce::Component::SafePointer<juce::Component> rowComponent (rows.getComponentAt (4, y));
    ASSERT_NE (rowComponent, nullptr);

    const auto now = juce::Time::getCurrentTime();
    // The position is relative to the row component, so it is the same point for every row.
    const juce::Point<float> position (4.0f, (float) (list.getRowHeight() / 2));

    // The click count rises with each pass, so the second pass counts as a double-click and is
    // followed by mouseDoubleClick.
    for (int click = 1; click <= clicks; ++click)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f,
            0.0f, 0.0f, rowComponent, rowComponent, now, position, now, click, false);

        rowComponent->mouseDown (event);

        if (rowComponent != nullptr)
            rowComponent->mouseUp (event);

        if (rowComponent != nullptr && click == 2)
            rowComponent->mouseDoubleClick (event);

        if (rowComponent == nullptr)
            return;
    }
}

/** Lets the browser's asynchronous rebuilds and deferred work run. */
void settle()
{
    runMessageLoopFor (30);
}

class PresetBrowserTest : public testing::Test
{
protected:
    // Room for every row, so that rows can be clicked.
    PresetBrowserTest() { browser.setSize (600, 400); }

    // A handle to the child in the live tree, so tests work on the very preset the browser sees.
    juce::ValueTree preset (const juce::String& name) const { return tree.getChildWithProperty (nameProperty, name); }

    juce::ListBox& filterList (int index) { return listBoxOf (*filterComponentsOf (browser).at ((size_t) index)); }

    juce::StringArray filterValues (int index) { return filterComponentsOf (browser).at ((size_t) index)->getValues(); }

    juce::StringArray selectedValues (int index)
    {
        return filterComponentsOf (browser).at ((size_t) index)->getSelectedValues();
    }

    /** Clicks a value in a filter: selects it in addition to the others, or deselects it. */
    void clickValue (int filterIndex, const juce::String& value)
    {
        const auto row = filterValues (filterIndex).indexOf (value);
        // Inside this void helper a failed ASSERT returns from the helper only, skipping the
        // click.
        ASSERT_GE (row, 0) << value;

        // Filters added since the last layout take their place, as on the screen.
        browser.resized();
        clickRow (filterList (filterIndex), row);
    }

    juce::StringArray shownNames() const { return namesOf (browser.getShownPresets()); }

    juce::ValueTree tree { makePresetTree (fivePresets) };
    PresetBrowser browser { tree };
};
} // namespace

TEST_F (PresetBrowserTest, ShowsThePresetsThatPassThePredicateInComparatorOrder)
{
    const std::function<bool (const juce::ValueTree&)> notBass
        = [] (const auto& p) { return p[categoryProperty] != "bass"; };

    // nullptr for either function means no filtering or tree order, as the first case shows.
    const struct
    {
        std::function<bool (const juce::ValueTree&)> predicate;
        std::function<int (const juce::ValueTree&, const juce::ValueTree&)> comparator;
        juce::StringArray expected;
    } cases[] = {
        { nullptr, nullptr, { "Pad1", "Bass1", "Lead1", "Pad2", "Bass2" } },
        { notBass, nullptr, { "Pad1", "Lead1", "Pad2" } },
        { nullptr, compareNames, { "Bass1", "Bass2", "Lead1", "Pad1", "Pad2" } },
        { notBass, compareNames, { "Lead1", "Pad1", "Pad2" } },
    };

    for (const auto& c : cases)
    {
        // Both setters are applied in turn on one browser, so each case also checks that clearing
        // an earlier function takes effect.
        browser.setPresetFilter (c.predicate);
        browser.setPresetComparator (c.comparator);
        EXPECT_EQ (shownNames(), c.expected);
    }
}

TEST_F (PresetBrowserTest, AnEmptyTreeGivesEmptyListsAndNoSelection)
{
    juce::ValueTree emptyTree ("PRESETS");
    PresetBrowser emptyBrowser (emptyTree);
    addPropertyFilter (emptyBrowser, categoryProperty);

    EXPECT_TRUE (filterComponentsOf (emptyBrowser).front()->getValues().isEmpty());
    EXPECT_TRUE (emptyBrowser.getShownPresets().isEmpty());
    // With nothing shown no row is selected, so the row is -1.
    EXPECT_EQ (listBoxOf (presetListOf (emptyBrowser)).getSelectedRow(), -1);
}

TEST_F (PresetBrowserTest, FiltersNarrowEachOtherInFilterOrder)
{
    addPropertyFilter (browser, categoryProperty);
    addPropertyFilter (browser, authorProperty);

    // Values come in the order each first appears in the tree: Pad1 gives pad, Bass1 bass, Lead1
    // lead.
    EXPECT_EQ (filterValues (0), (juce::StringArray { "pad", "bass", "lead" }));
    EXPECT_EQ (filterValues (1), (juce::StringArray { "ann", "bob", "cy" }));

    clickValue (0, "pad");
    // The author stage sees only what passes the category stage: Pad1 by ann and Pad2 by cy.
    EXPECT_EQ (filterValues (1), (juce::StringArray { "ann", "cy" }));
    EXPECT_EQ (shownNames(), (juce::StringArray { "Pad1", "Pad2" }));

    clickValue (1, "cy");
    EXPECT_EQ (shownNames(), (juce::StringArray { "Pad2" }));

    // The later filter keeps its selection by value while the earlier one changes.
    clickValue (0, "bass");
    // Pad and bass are both selected now, so the authors of Pad1, Bass1, Pad2 and Bass2 return:
    // ann, bob, cy. Of these presets only Pad2 is by cy.
    EXPECT_EQ (filterValues (1), (juce::StringArray { "ann", "bob", "cy" }));
    EXPECT_EQ (selectedValues (1), (juce::StringArray { "cy" }));
    EXPECT_EQ (shownNames(), (juce::StringArray { "Pad2" }));

    clickValue (1, "cy");
    // Clicking cy again deselects it; an empty author selection passes all four.
    EXPECT_EQ (shownNames(), (juce::StringArray { "Pad1", "Bass1", "Pad2", "Bass2" }));

    // Adding a filter rebuilds every filter component: all selections go.
    addPropertyFilter (browser, nameProperty);
    EXPECT_TRUE (selectedValues (0).isEmpty());
    EXPECT_EQ (shownNames(), (juce::StringArray { "Pad1", "Bass1", "Lead1", "Pad2", "Bass2" }));
}

TEST_F (PresetBrowserTest, AFilterWhoseSelectionMatchesNothingEmptiesEveryLaterStage)
{
    // This predicate has no empty-selection case, so with nothing selected no preset passes the
    // first stage.
    browser.addFilter (
        "category", juce::Colours::red, [] (const auto& presets) { return distinctValues (presets, categoryProperty); },
        [] (const juce::StringArray& selected, const juce::ValueTree& p)
        { return selected.contains (p[categoryProperty].toString()); });

    int presetsReachingTheSecond = -1;
    browser.addFilter (
        "author", juce::Colours::green,
        [&] (const auto& presets)
        {
            // Records how many presets reach the second stage each time its values are computed.
            presetsReachingTheSecond = presets.size();
            return distinctValues (presets, authorProperty);
        },
        [] (const juce::StringArray&, const juce::ValueTree&) { return true; });

    EXPECT_EQ (presetsReachingTheSecond, 0);
    EXPECT_TRUE (filterValues (1).isEmpty());
    EXPECT_TRUE (shownNames().isEmpty());

    clickValue (0, "lead");
    // Selecting lead lets one preset, Lead1, through to the second stage.
    EXPECT_EQ (presetsReachingTheSecond, 1);
    EXPECT_EQ (shownNames(), (juce::StringArray { "Lead1" }));
}

TEST_F (PresetBrowserTest, AFilterKeepsItsSelectionWhenARebuildAddsValuesBeforeIt)
{
    addPropertyFilter (browser, categoryProperty);
    clickValue (0, "lead");
    ASSERT_EQ (shownNames(), (juce::StringArray { "Lead1" }));

    // "lead" moves from row 2 to row 4: beyond the three rows the list showed before.
    tree.addChild (makePreset ("Arp1", "arp", "dee"), 0, nullptr);
    tree.addChild (makePreset ("Keys1", "keys", "dee"), 1, nullptr);
    // Tree changes are handled asynchronously, so the checks wait for the message loop.
    settle();

    EXPECT_EQ (filterValues (0), (juce::StringArray { "arp", "keys", "pad", "bass", "lead" }));
    EXPECT_EQ (selectedValues (0), (juce::StringArray { "lead" }));
    EXPECT_EQ (shownNames(), (juce::StringArray { "Lead1" }));
}

TEST_F (PresetBrowserTest, ManyTreeChangesLeadToOneAsynchronousRebuild)
{
    int rebuilds = 0;
    browser.addFilter (
        "category", juce::Colours::red,
        [&] (const auto& presets)
        {
            // The values function runs once per rebuild of this stage, so the counter counts
            // rebuilds.
            ++rebuilds;
            return distinctValues (presets, categoryProperty);
        },
        [] (const juce::StringArray& selected, const juce::ValueTree& p)
        { return selected.isEmpty() || selected.contains (p[categoryProperty].toString()); });
    clickValue (0, "pad");
    // Pad is selected and Pad2 chosen before counting, so the test can check that both survive the
    // rebuild.
    browser.selectPreset (preset ("Pad2"));
    rebuilds = 0;

    // Setting a name to its current value sends no notification in JUCE; the rating change does,
    // twenty times. A category change, an added and a removed child and a change two levels down
    // follow.
    for (int i = 0; i < 20; ++i)
        preset ("Bass1").setProperty (nameProperty, "Bass1", nullptr).setProperty ("rating", i, nullptr);

    preset ("Lead1").setProperty (categoryProperty, "pad", nullptr);
    tree.appendChild (makePreset ("Fx1", "fx", "dee"), nullptr);
    tree.removeChild (preset ("Pad1"), nullptr);
    preset ("Pad2").getOrCreateChildWithName ("MACROS", nullptr).setProperty ("depth", 1, nullptr);

    EXPECT_EQ (rebuilds, 0);
    settle();

    EXPECT_EQ (rebuilds, 1);
    // Tree order is now Bass1, Lead1 (now pad), Pad2, Bass2, Fx1, giving bass, pad, fx; pad, still
    // selected, shows Lead1 and Pad2, with Pad2 still selected on row 1.
    EXPECT_EQ (filterValues (0), (juce::StringArray { "bass", "pad", "fx" }));
    EXPECT_EQ (selectedValues (0), (juce::StringArray { "pad" }));
    EXPECT_EQ (shownNames(), (juce::StringArray { "Lead1", "Pad2" }));
    EXPECT_EQ (listBoxOf (presetListOf (browser)).getSelectedRow(), 1);
}

TEST_F (PresetBrowserTest, SelectionIsReportedOnceForEveryRealChange)
{
    juce::StringArray reported;
    browser.onPresetSelected = [&] (const juce::ValueTree& p) { reported.add (p[nameProperty].toString()); };

    // The first selection was made before anyone listened.
    settle();
    // The report is deferred, so a listener set right after construction still hears it once the
    // loop runs.
    EXPECT_EQ (reported, (juce::StringArray { "Pad1" }));

    // Refreshes that keep the selected preset, also on another row, say nothing.
    preset ("Bass1").setProperty (authorProperty, "dee", nullptr);
    settle();
    browser.setPresetComparator ([] (const auto& a, const auto& b) { return -compareNames (a, b); });
    browser.refreshFilters();
    EXPECT_EQ (shownNames(), (juce::StringArray { "Pad2", "Pad1", "Lead1", "Bass2", "Bass1" }));
    EXPECT_EQ (reported, (juce::StringArray { "Pad1" }));

    // Selecting the selected preset again is silent, and so is a preset made outside the tree with
    // Pad2's content.
    browser.selectPreset (preset ("Pad2"));
    browser.selectPreset (preset ("Pad2"));
    browser.selectPreset (makePreset ("Pad2", "pad", "cy"));
    EXPECT_EQ (reported, (juce::StringArray { "Pad1", "Pad2" }));

    // The selected preset goes: row 0 stays selected but shows another preset.
    tree.removeChild (preset ("Pad2"), nullptr);
    settle();
    // In reversed order Pad1 follows Pad2, so removing Pad2 leaves Pad1 on the selected row, and
    // it is reported.
    EXPECT_EQ (reported, (juce::StringArray { "Pad1", "Pad2", "Pad1" }));

    // A filter that rejects everything empties the list and reports a preset whose name reads as
    // empty; clearing the filter brings Pad1 back and reports it.
    browser.setPresetFilter ([] (const auto&) { return false; });
    browser.setPresetFilter (nullptr);
    EXPECT_EQ (reported, (juce::StringArray { "Pad1", "Pad2", "Pad1", "", "Pad1" }));

    // The selected preset is on the last row when the list gets shorter: the list box drops
    // and restores the selection on its own.
    browser.selectPreset (preset ("Bass1"));
    // Bass1 is last in reversed order, on row 3 of four; after Lead1 goes it is on row 2 of three
    // and is reported once.
    ASSERT_EQ (listBoxOf (presetListOf (browser)).getSelectedRow(), browser.getShownPresets().size() - 1);
    tree.removeChild (preset ("Lead1"), nullptr);
    settle();
    EXPECT_EQ (reported, (juce::StringArray { "Pad1", "Pad2", "Pad1", "", "Pad1", "Bass1" }));
}

TEST_F (PresetBrowserTest, TheFirstSelectionReachesListenersSetLater)
{
    struct Info : PresetBrowser::PresetInfoComponent
    {
        void presetSelected (const juce::ValueTree& p) override { shown.add (p[nameProperty].toString()); }
        juce::StringArray shown;
    };

    // Nobody listens while the first selection is reported.
    settle();

    juce::StringArray reported;
    browser.onPresetSelected = [&] (const juce::ValueTree& p) { reported.add (p[nameProperty].toString()); };
    // The refresh keeps the selection but tells the new listener, which has not heard of it yet.
    browser.refreshFilters();
    EXPECT_EQ (reported, (juce::StringArray { "Pad1" }));

    auto info = std::make_unique<Info>();
    auto& shown = info->shown;
    // Setting the info component hands it the current selection at once; the earlier listener is
    // not told again.
    browser.setInfoComponent (std::move (info));
    EXPECT_EQ (shown, (juce::StringArray { "Pad1" }));
    EXPECT_EQ (reported, (juce::StringArray { "Pad1" }));
}

TEST_F (PresetBrowserTest, AClickOnTheSelectedRowTellsAListenerThatHasNotHeardOfIt)
{
    browser.setSize (300, 200);
    settle();

    juce::StringArray reported;
    browser.onPresetSelected = [&] (const juce::ValueTree& p) { reported.add (p[nameProperty].toString()); };
    auto& list = listBoxOf (presetListOf (browser));

    clickRow (list, 0);
    // The first click on the already selected row tells the new listener; the repeat says nothing.
    clickRow (list, 0);
    EXPECT_EQ (reported, (juce::StringArray { "Pad1" }));

    // Row 3 in tree order is Pad2.
    clickRow (list, 3);
    EXPECT_EQ (reported, (juce::StringArray { "Pad1", "Pad2" }));
}

TEST_F (PresetBrowserTest, ADoubleClickOrReturnOnARowChoosesItsPreset)
{
    browser.setSize (300, 200);
    juce::StringArray chosen;
    browser.onPresetChosen = [&] (const juce::ValueTree& p) { chosen.add (p[nameProperty].toString()); };
    auto& list = presetListOf (browser);

    // The double-click on row 1 chooses Bass1 and Return on row 2 chooses Lead1; rows 5 and -1 lie
    // outside the five rows and choose nothing.
    clickRow (listBoxOf (list), 1, 2);
    list.returnKeyPressed (2);
    list.returnKeyPressed (5);
    list.returnKeyPressed (-1);

    EXPECT_EQ (chosen, (juce::StringArray { "Bass1", "Lead1" }));
}

TEST_F (PresetBrowserTest, TheClearButtonDeselectsEveryValueWithOneCascade)
{
    addPropertyFilter (browser, categoryProperty);
    int laterRefreshes = 0;
    browser.addFilter (
        "author", juce::Colours::green,
        [&] (const auto& presets)
        {
            ++laterRefreshes;
            return distinctValues (presets, authorProperty);
        },
        [] (const juce::StringArray&, const juce::ValueTree&) { return true; });

    clickValue (0, "pad");
    clickValue (0, "lead");
    ASSERT_EQ (shownNames(), (juce::StringArray { "Pad1", "Lead1", "Pad2" }));
    laterRefreshes = 0;

    // JUCE's triggerClick posts the click asynchronously, so the loop runs until the later stage
    // has refreshed, then settles to catch any further refresh.
    filterComponentsOf (browser).front()->clearButton.triggerClick();
    runMessageLoopUntil ([&] { return laterRefreshes > 0; });
    settle();

    // Clearing two selected values refreshes the later stage once, not once per value.
    EXPECT_EQ (laterRefreshes, 1);
    EXPECT_TRUE (selectedValues (0).isEmpty());
    EXPECT_EQ (shownNames().size(), 5);

    // Nothing selected, or no such filter: no cascade.
    browser.clearFilter (0);
    browser.clearFilter (2);
    browser.clearFilter (-1);
    browser.setFilterColour (7, juce::Colours::red);
    EXPECT_EQ (laterRefreshes, 1);

    clickValue (0, "bass");
    laterRefreshes = 0;
    // clearFilter acts at once: the later stage has refreshed before it returns.
    browser.clearFilter (0);
    EXPECT_EQ (laterRefreshes, 1);
    EXPECT_EQ (shownNames().size(), 5);
}

TEST_F (PresetBrowserTest, TheRowFactoryDecidesWhetherToKeepItsEarlierComponent)
{
    struct Row : juce::Component
    {
        // Tracks live instances through the referenced counter: up on construction, down on
        // destruction.
        explicit Row (int& countToKeep)
            : count (countToKeep)
        {
            ++count;
        }
        ~Row() override { --count; }
        int& count;
    };

    int alive = 0, offeredBack = 0;
    bool keep = true;
    // Gets the row's earlier component, if there is one; returning it keeps the component, and
    // returning a new one lets the old one go.
    browser.createRowComponent = [&] (const juce::ValueTree&, bool, std::unique_ptr<juce::Component> existing)
    {
        if (existing != nullptr)
        {
            ++offeredBack;

            if (keep)
                return existing;
        }

        return std::unique_ptr<juce::Component> (std::make_unique<Row> (alive));
    };

    browser.setSize (300, 400);
    browser.refreshFilters();
    const auto rowsOnScreen = alive;
    // At 400 pixels tall all five presets have a row component.
    EXPECT_EQ (rowsOnScreen, 5);

    browser.refreshFilters();
    EXPECT_GT (offeredBack, 0);
    // Kept components are neither destroyed nor duplicated.
    EXPECT_EQ (alive, rowsOnScreen);

    keep = false;
    browser.refreshFilters();
    // New components replace the old ones one for one, so the live count stays at five.
    EXPECT_EQ (alive, rowsOnScreen);

    // Without a factory the rows are painted again, and the components go.
    browser.createRowComponent = nullptr;
    browser.refreshFilters();
    EXPECT_EQ (alive, 0);
}

// The editor's functions may misbehave; the list must stay whole and the exception go on.
TEST_F (PresetBrowserTest, MisbehavingComparatorsLeaveEveryPresetShownOnce)
{
    juce::ValueTree bigTree ("PRESETS");

    // 300 presets make the sort long enough for inconsistent answers to matter.
    for (int i = 0; i < 300; ++i)
        bigTree.appendChild (makePreset ("P" + juce::String (i), "c", "a"), nullptr);

    PresetBrowser bigBrowser (bigTree);
    // A fixed seed, so the random comparator answers the same on every run.
    std::mt19937 random (17);

    const struct
    {
        const char* name;
        std::function<int (const juce::ValueTree&, const juce::ValueTree&)> comparator;
        bool throws;
    } cases[] = {
        { "always less", [] (const auto&, const auto&) { return -1; }, false },
        { "always greater", [] (const auto&, const auto&) { return 1; }, false },
        { "random", [&] (const auto&, const auto&) { return (int) (random() % 3) - 1; }, false },
        { "throws at once", [] (const auto&, const auto&) -> int { throw std::runtime_error ("no order"); }, true },
        { "throws later",
            [count = 0] (const auto& a, const auto& b) mutable -> int
            {
                if (++count > 500)
                    throw std::runtime_error ("no more order");
                return compareNames (a, b);
            },
            true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A throwing comparator's exception must leave setPresetComparator, and the list must
        // still hold every preset.
        if (c.throws)
            EXPECT_THROW (bigBrowser.setPresetComparator (c.comparator), std::runtime_error);
        else
            bigBrowser.setPresetComparator (c.comparator);

        auto shown = namesOf (bigBrowser.getShownPresets());
        EXPECT_EQ (shown.size(), 300);
        // Names are unique, so 300 both before and after removing duplicates means each preset is
        // shown exactly once.
        shown.removeDuplicates (false);
        EXPECT_EQ (shown.size(), 300);
        // The list still has a selected row in range after the inconsistent or failed sort.
        EXPECT_TRUE (juce::isPositiveAndBelow (listBoxOf (presetListOf (bigBrowser)).getSelectedRow(), 300));
    }

    // String order puts P10 right after P1, before P2.
    bigBrowser.setPresetComparator (compareNames);
    EXPECT_EQ (namesOf (bigBrowser.getShownPresets())[0], "P0");
    EXPECT_EQ (namesOf (bigBrowser.getShownPresets())[1], "P1");
    EXPECT_EQ (namesOf (bigBrowser.getShownPresets())[2], "P10");
}

// The filter that throws is the one added, or one added before it: either way every filter keeps
// its component, and every stage reads the output of the one before it, not that of a component
// gone with the rebuild.
TEST_F (PresetBrowserTest, AFilterThatThrowsWhileTheFiltersAreRebuiltLeavesTheChainReadable)
{
    // For 1 the author filter's own values throw when it is added; for 0 the category filter
    // throws in the rebuild that adding author causes. std::exchange clears fail, so the throw
    // happens once.
    for (const auto throwingFilter : { 1, 0 })
    {
        SCOPED_TRACE (throwingFilter);
        PresetBrowser rebuilt (tree);
        bool fail = false;

        const auto addFilterOn = [&] (const juce::Identifier& property, bool mayThrow)
        {
            rebuilt.addFilter (
                property.toString(), juce::Colours::green,
                [&fail, property, mayThrow] (const auto& presets)
                {
                    if (mayThrow && std::exchange (fail, false))
                        throw std::runtime_error ("no values");
                    return distinctValues (presets, property);
                },
                [property] (const juce::StringArray& selected, const juce::ValueTree& p)
                { return selected.isEmpty() || selected.contains (p[property].toString()); });
        };

        addFilterOn (categoryProperty, throwingFilter == 0);
        fail = true;
        EXPECT_THROW (addFilterOn (authorProperty, throwingFilter == 1), std::runtime_error);

        const auto components = filterComponentsOf (rebuilt);
        ASSERT_EQ (components.size(), 2u);
        // Sized so the value rows exist and can be clicked.
        rebuilt.setSize (600, 400);

        // Every stage reads a live source again.
        rebuilt.refreshFilters();
        // Row 2 of ann, bob, cy is cy, which only Pad2 passes.
        ASSERT_EQ (components[1]->getValues(), (juce::StringArray { "ann", "bob", "cy" }));
        clickRow (listBoxOf (*components[1]), 2);
        EXPECT_EQ (namesOf (rebuilt.getShownPresets()), (juce::StringArray { "Pad2" }));

        // The second click on cy deselects it; bass, row 1 of the categories, then leaves Bass1
        // and Bass2.
        clickRow (listBoxOf (*components[1]), 2);
        ASSERT_EQ (components[0]->getValues()[1], "bass");
        clickRow (listBoxOf (*components[0]), 1);
        EXPECT_EQ (namesOf (rebuilt.getShownPresets()), (juce::StringArray { "Bass1", "Bass2" }));
    }
}

// Callbacks get their own handle and may ask for any refresh; it runs after them, not under them.
TEST_F (PresetBrowserTest, CallbacksMayRefreshAndAddFilters)
{
    struct Info : PresetBrowser::PresetInfoComponent
    {
        // Asks for a refresh and a new comparator from inside its own selection callback.
        explicit Info (PresetBrowser& b)
            : browser (b)
        {
        }

        void presetSelected (const juce::ValueTree& p) override
        {
            browser.refreshFilters();
            browser.setPresetComparator (compareNames);
            shown.add (p[nameProperty].toString());
        }

        PresetBrowser& browser;
        juce::StringArray shown;
    };

    addPropertyFilter (browser, categoryProperty);
    auto infoComponent = std::make_unique<Info> (browser);
    auto& info = *infoComponent;
    browser.setInfoComponent (std::move (infoComponent));
    settle();

    juce::StringArray reported;
    int shownDuringCallback = -1;
    // Acts on its first call only: it changes the filter, adds a filter and a header, and selects
    // Pad1, all while the browser is still reporting Bass1.
    browser.onPresetSelected = [&] (const juce::ValueTree& p)
    {
        reported.add (p[nameProperty].toString());

        if (reported.size() > 1)
            return;

        const auto before = browser.getShownPresets().size();
        browser.setPresetFilter ([] (const auto& candidate) { return candidate[nameProperty] != "Bass2"; });
        browser.addFilter (
            "author", juce::Colours::green,
            [] (const auto& presets) { return distinctValues (presets, authorProperty); },
            [] (const juce::StringArray& selected, const juce::ValueTree& candidate)
            { return selected.isEmpty() || selected.contains (candidate[authorProperty].toString()); });
        browser.setHeaderComponent (std::make_unique<juce::Label>());
        browser.selectPreset (tree.getChild (0));
        // The browser holds these changes until the callback returns, so the count of shown
        // presets is unchanged here.
        shownDuringCallback = browser.getShownPresets().size() - before;
        EXPECT_EQ (p[nameProperty].toString(), reported[0]);
    };

    // A click in the filter selects another preset; the callback rebuilds the filter clicked.
    clickValue (0, "bass");
    // Selecting bass makes Bass1 the selected preset.
    EXPECT_EQ (reported, (juce::StringArray { "Bass1" }));
    EXPECT_EQ (shownDuringCallback, 0);

    settle();
    // After the deferred work: two filters, selections gone with the rebuild, Bass2 filtered out,
    // names sorted, and Pad1 reported for the callback's own selectPreset.
    EXPECT_EQ (filterComponentsOf (browser).size(), 2u);
    EXPECT_TRUE (selectedValues (0).isEmpty());
    EXPECT_EQ (shownNames(), (juce::StringArray { "Bass1", "Lead1", "Pad1", "Pad2" }));
    EXPECT_EQ (reported, (juce::StringArray { "Bass1", "Pad1" }));
    // The info component heard the first selection, then Bass1, then Pad1.
    EXPECT_EQ (info.shown, (juce::StringArray { "Pad1", "Bass1", "Pad1" }));
}

// An editor may close the browser from its callbacks: when a preset is chosen, say, or selected.
// Nothing of the browser may be touched after the callback returns, neither by the browser nor by
// the list box that told of the selection; the address sanitizer sees it when something is.
TEST (PresetBrowserDeletedByTheEditor, InAnyCallbackAndInADeferredCall)
{
    // Owns the browser through a unique_ptr, so any callback can delete it by calling close.
    struct Editor
    {
        juce::ValueTree tree { makePresetTree (fivePresets) };
        std::unique_ptr<PresetBrowser> browser;

        juce::ListBox& presetRows() { return listBoxOf (presetListOf (*browser)); }
        PresetBrowser::FilterComponent& categories() { return *filterComponentsOf (*browser).front(); }
        void close() { browser.reset(); }
    };

    struct Info : PresetBrowser::PresetInfoComponent
    {
        explicit Info (Editor& editorToTell)
            : editor (editorToTell)
        {
        }

        void presetSelected (const juce::ValueTree&) override { editor.close(); }

        Editor& editor;
    };

    // Which callback closes the browser; the case's own when neither.
    enum class Closes
    {
        onChoice,
        onSelection,
        asTheCaseSays
    };

    const struct
    {
        const char* name;
        Closes closes;
        std::function<void (Editor&)> act;
    } cases[] = {
        { "a double-click chooses a preset", Closes::onChoice, [] (Editor& e) { clickRow (e.presetRows(), 1, 2); } },
        { "Return chooses the selected preset", Closes::onChoice,
            [] (Editor& e) { e.presetRows().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); } },
        { "a click selects a preset", Closes::onSelection, [] (Editor& e) { clickRow (e.presetRows(), 2); } },
        { "the keyboard selects a preset", Closes::onSelection,
            [] (Editor& e) { e.presetRows().keyPressed (juce::KeyPress (juce::KeyPress::downKey)); } },
        { "the editor selects a preset", Closes::onSelection,
            [] (Editor& e) { e.browser->selectPreset (e.tree.getChild (3)); } },
        { "a click on a value selects another preset", Closes::onSelection,
            [] (Editor& e) { clickRow (listBoxOf (e.categories()), 1); } },
        { "a change of the tree selects another preset", Closes::onSelection,
            [] (Editor& e) { e.tree.removeChild (0, nullptr); } },
        { "the clear button selects another preset", Closes::asTheCaseSays,
            [] (Editor& e)
            {
                // Selecting bass narrows the list, so the clear button brings all presets back and
                // a different preset is selected, which closes the browser.
                listBoxOf (e.categories()).selectRow (1);
                e.browser->onPresetSelected = [&e] (const juce::ValueTree&) { e.close(); };
                e.categories().clearButton.triggerClick();
            } },
        { "the info component hears of the selection", Closes::asTheCaseSays,
            [] (Editor& e) { e.browser->setInfoComponent (std::make_unique<Info> (e)); } },
        { "a deferred call selects a preset, with more work deferred behind it", Closes::asTheCaseSays,
            [] (Editor& e)
            {
                // The first report swaps in a listener that closes, then asks for a selection, a
                // refresh and a new comparator; the selection reaches the new listener after this
                // callback ends, with the rest of the work waiting behind it.
                e.browser->onPresetSelected = [&e] (const juce::ValueTree&)
                {
                    // The first call asks for work that waits for the callback to end.
                    e.browser->onPresetSelected = [&e] (const juce::ValueTree&) { e.close(); };
                    e.browser->selectPreset (e.tree.getChild (1));
                    e.browser->refreshFilters();
                    e.browser->setPresetComparator (compareNames);
                };
                // This refresh tells the listener of the current selection, which it has not heard
                // of.
                e.browser->refreshFilters();
            } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Editor editor;
        editor.browser = std::make_unique<PresetBrowser> (editor.tree);
        addPropertyFilter (*editor.browser, categoryProperty);
        editor.browser->setSize (600, 400);
        // Settling first delivers the construction-time selection report before any closing
        // callback is set.
        settle();

        const auto close = [&editor] (const juce::ValueTree&) { editor.close(); };

        if (c.closes == Closes::onChoice)
            editor.browser->onPresetChosen = close;

        if (c.closes == Closes::onSelection)
            editor.browser->onPresetSelected = close;

        c.act (editor);

        // The loop runs until a callback deletes the browser; settle then lets any queued work
        // run, which must not touch the deleted browser.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.browser == nullptr; }));
        settle();
    }
}
