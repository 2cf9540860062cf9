/*
 * Tests ValueSourceWithDefault, a Value bound to one tree property that reports a default while
 * the property is absent. It must tell its listeners synchronously when that property changes by
 * any route, write through an optional UndoManager, and stay silent on writes of the value it
 * already holds. Also tests that ValueChangedCallback calls its function only when one is set, and
 * follows whichever value it refers to.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using velmarine_utilities::ValueChangedCallback;
using velmarine_utilities::ValueSourceWithDefault;
using namespace velmarine_test;

namespace
{
const juce::Identifier volume ("volume");
const juce::Identifier other ("other");

class ValueSourceWithDefaultTest : public ::testing::Test
{
protected:
    // Built from a temporary copy of the tree: the source must not depend on the argument.
    juce::Value makeValue (juce::UndoManager* undoManager = nullptr)
    {
        // juce::ValueTree (tree) is a new handle to the same shared tree data, so the source sees
        // every change made through the fixture's tree.
        return juce::Value (new ValueSourceWithDefault (juce::ValueTree (tree), volume, undoManager, 0.5));
    }

    juce::ValueTree tree { "SETTINGS" };
};
} // namespace

TEST_F (ValueSourceWithDefaultTest, ReportsDefaultThenFollowsThePropertyByAnyRouteAtOnce)
{
    auto first = makeValue();
    juce::Value second;
    // second shares first's source, so both must report the same value.
    second.referTo (first);

    int notifications = 0;
    ValueChangedCallback callback (first, [&] (juce::Value&) { ++notifications; });

    EXPECT_EQ (first.getValue(), juce::var (0.5));
    EXPECT_FALSE (tree.hasProperty (volume)) << "the default lives in the binding, not in the tree";

    tree.setProperty (volume, 0.8, nullptr);
    EXPECT_EQ (notifications, 1) << "told before the tree's own notification returns";
    EXPECT_EQ (first.getValue(), juce::var (0.8));
    EXPECT_EQ (second.getValue(), juce::var (0.8));

    tree.setProperty (other, 1, nullptr);
    EXPECT_EQ (notifications, 1) << "other properties are ignored";

    // Removing the property counts as a change back to the default.
    tree.removeProperty (volume, nullptr);
    EXPECT_EQ (notifications, 2);
    EXPECT_EQ (second.getValue(), juce::var (0.5));
}

TEST_F (ValueSourceWithDefaultTest, WritesThroughTheUndoManagerAndIgnoresUnchangedValues)
{
    juce::UndoManager undoManager;
    auto value = makeValue (&undoManager);
    int notifications = 0;
    ValueChangedCallback callback (value, [&] (juce::Value&) { ++notifications; });

    // The property is absent, so writing 0.5 creates it and notifies once, even though the
    // reported value was already 0.5.
    value = 0.5;
    EXPECT_TRUE (tree.hasProperty (volume)) << "writing the default writes the property";
    EXPECT_EQ (notifications, 1);

    value = 0.5;
    EXPECT_EQ (notifications, 1) << "the value it already holds changes nothing";

    undoManager.beginNewTransaction();
    value = 0.9;
    EXPECT_EQ (tree[volume], juce::var (0.9));

    undoManager.undo();
    EXPECT_EQ (value.getValue(), juce::var (0.5));
    // Three notifications: the first write, the write of 0.9, and the undo that restores 0.5.
    EXPECT_EQ (notifications, 3);
}

TEST (ValueChangedCallback, CallsOnlyWhenSetAndFollowsOnlyTheValueReferredTo)
{
    juce::Value watched (1);

    // An empty function is simply never called when the watched value changes.
    ValueChangedCallback empty (watched, {});
    watched = 2;

    // Default-constructed: its value refers to nothing watched yet.
    ValueChangedCallback later;
    juce::var seen;
    later.onValueChanged = [&] (juce::Value& v) { seen = v.getValue(); };

    // A plain value tells its listeners asynchronously.
    watched = 3;
    runMessageLoopFor (50);
    EXPECT_TRUE (seen.isVoid()) << "not yet referred to the watched value";

    // referTo reports the change synchronously, so seen holds 3 with no message loop run.
    later.value.referTo (watched);
    EXPECT_EQ (seen, juce::var (3)) << "referring to another value is a change";

    watched = 4;
    // Later changes to a plain value arrive asynchronously, so the message loop must run before
    // seen updates.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return seen == juce::var (4); }));
}
