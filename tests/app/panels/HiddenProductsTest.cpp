/*
 * Tests HiddenProductValueSource, which shows whether one product id is in the VIEW's
 * hiddenProductIDs list as a boolean juce::Value, and tests how the product list reacts to hide
 * toggles. A ViewListener counts writes to hiddenProductIDs and to productListType. The table test
 * checks that each real change writes the list once and announces productListType once, while a
 * no-op change writes neither. The other tests check that the Value follows edits made directly on
 * the tree, and that a row's toggle still reaches its listeners though its own click rebuilds the
 * list.
 */
#include "support/JucePrinters.h"

#include "app/panels/ProductPanelsFixture.h"
#include "panels/HiddenProductValueSource.h"
#include "panels/ProductItemComponent.h"

using velmarine_test::runMessageLoopFor;
using velmarine_test::runMessageLoopUntil;

namespace
{
// Counts the writes of one VIEW property and the announcements of productListType.
struct ViewListener : juce::ValueTree::Listener
{
    // Registers on construction and unregisters on destruction, so counting covers exactly the
    // listener's lifetime.
    explicit ViewListener (juce::ValueTree viewToWatch)
        : view (viewToWatch)
    {
        view.addListener (this);
    }

    ~ViewListener() override { view.removeListener (this); }

    // Writes of any other property are ignored; only these two are counted.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == IDs::hiddenProductIDs)
            ++hiddenWrites;
        else if (property == IDs::productListType)
            ++announcements;
    }

    juce::ValueTree view;
    int hiddenWrites = 0, announcements = 0;
};
} // namespace

TEST (HiddenProducts, HidingAndShowingEditTheList)
{
    // A void before means the property is absent at the start; writes says whether the change
    // should touch the tree at all.
    struct Case
    {
        juce::var before;
        juce::String id;
        bool hide;
        juce::String after;
        bool writes;
    };

    // Ids match case-sensitively ("a" and "A" are separate), showing a product removes every copy
    // ("A|B|A" becomes "B"), and ids containing '|' or quotes are stored CSV-style: x|y becomes
    // "x|y" in quotes, and inner quotes are doubled.
    const Case cases[] = {
        { {}, "A", true, "A", true },
        { "A", "B", true, "A|B", true },
        { "A|B", "A", false, "B", true },
        { "B", "B", false, "", true },
        { "A|B", "A", true, "A|B", false },
        { "A", "B", false, "A", false },
        { "A|B|A", "A", false, "B", true },
        { "a", "A", true, "a|A", true },
        { "a", "A", false, "a", false },
        { "A", "x|y", true, "A|\"x|y\"", true },
        { "A|\"x|y\"", "x|y", false, "A", true },
        { "A", "say \"hi\"", true, "A|\"say \"\"hi\"\"\"", true },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree view (IDs::VIEW);

        if (! c.before.isVoid())
            view.setProperty (IDs::hiddenProductIDs, c.before, nullptr);

        ViewListener listener (view);
        juce::Value hidden (new HiddenProductValueSource (view, c.id));
        // The product starts hidden exactly when hiding writes nothing or showing writes
        // something; e.g. hiding B in "A" expects false first.
        EXPECT_EQ ((bool) hidden.getValue(), c.hide != c.writes) << c.id;

        hidden = c.hide;
        // Pumps the message loop so any asynchronous notification has arrived before the counts
        // are read.
        runMessageLoopFor (20);

        const auto description = c.before.toString() + " " + c.id;
        EXPECT_EQ (view[IDs::hiddenProductIDs].toString(), c.after) << description;
        EXPECT_EQ (listener.hiddenWrites, c.writes ? 1 : 0) << description;
        EXPECT_EQ (listener.announcements, c.writes ? 1 : 0) << description;
        EXPECT_EQ ((bool) hidden.getValue(), c.hide) << description;
        // A write leaves the property present even when the list ends empty, as showing B in "B"
        // yields "".
        EXPECT_TRUE (view.hasProperty (IDs::hiddenProductIDs) || ! c.writes);
    }
}

TEST (HiddenProducts, ValuesFollowChangesMadeElsewhere)
{
    juce::ValueTree view (IDs::VIEW);
    juce::Value hidden (new HiddenProductValueSource (view, "A"));
    int changes = 0;
    // juce::Value notifies its listeners asynchronously, so the change count only rises once the
    // message loop runs.
    velmarine_utilities::ValueChangedCallback callback (hidden, [&changes] (juce::Value&) { ++changes; });

    // Written straight to the tree, not through the Value, to show the source picks up outside
    // edits.
    view.setProperty (IDs::hiddenProductIDs, "B|A", nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return changes > 0; }));
    EXPECT_TRUE ((bool) hidden.getValue());
}

TEST_F (ProductPanelsFixture, ClickingAHideToggleHidesItsProductAndTheListDropsTheRowAfterwards)
{
    addListedProducts ({ { "A", "Alpha", "1.0" }, { "B", "Beta", "1.0" } });
    auto list = makeList();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return visibleRows (*list).size() == 2; }));

    // The click rebuilds the list; the clicked toggle must not be deleted under its own click,
    // which would end it before it tells its listeners.
    struct ClickListener : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    } listener;

    // Row 0 is product A, since both rows are listed in the order they were added.
    auto& toggle = visibleRows (*list)[0]->getHideButton();
    toggle.addListener (&listener);
    toggle.triggerClick();
    // Reaching one click proves the toggle survived the rebuild long enough to notify its
    // listeners.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.clicks == 1; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listedIDs (*list) == juce::StringArray ({ "B" }); }));
    EXPECT_EQ (view[IDs::hiddenProductIDs].toString(), "A");

    // Under list type 4 a single row shows with its toggle on; clicking it shows the product
    // again, so the list empties and hiddenProductIDs becomes "".
    view.setProperty (IDs::productListType, 4, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return visibleRows (*list).size() == 1; }));
    EXPECT_TRUE (visibleRows (*list)[0]->getHideButton().getToggleState());
    visibleRows (*list)[0]->getHideButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listedIDs (*list).isEmpty(); }));
    EXPECT_EQ (view[IDs::hiddenProductIDs].toString(), "");
}
