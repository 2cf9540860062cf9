/*
 * Helpers for preset browser tests: they build preset trees from short text lines, attach property
 * filters to a browser, find a browser's child components by type and read preset names back out.
 * A test builds a tree with makePresetTree, hands it to the browser, calls addPropertyFilter for
 * each property it filters on, then reaches the filter components, preset list and list box
 * through the finder functions. The only shared state is the four identifiers, so trees and
 * filters always agree on property names.
 */
#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <ostream>
#include <vector>

namespace juce
{
// It lives in the juce namespace so that GoogleTest finds it by argument-dependent lookup, and
// failed comparisons of integer rectangles print their text form.
inline void PrintTo (const Rectangle<int>& area, std::ostream* stream)
{
    *stream << area.toString().toStdString();
}
} // namespace juce

namespace velmarine_test
{
using velmarine_utilities::PresetBrowser;

inline const juce::Identifier presetType ("PRESET");
inline const juce::Identifier nameProperty ("name");
inline const juce::Identifier categoryProperty ("category");
inline const juce::Identifier authorProperty ("author");

/** One preset child with a name, a category and an author. */
inline juce::ValueTree makePreset (const juce::String& name, const juce::String& category, const juce::String& author)
{
    return juce::ValueTree (
        presetType, { { nameProperty, name }, { categoryProperty, category }, { authorProperty, author } });
}

/** A preset tree from "name category author" lines. */
inline juce::ValueTree makePresetTree (const juce::StringArray& lines)
{
    juce::ValueTree tree ("PRESETS");

    for (auto& line : lines)
    {
        // Splits on whitespace, so a name cannot contain a space. With fewer than three words, the
        // missing parts come back as empty strings.
        const auto parts = juce::StringArray::fromTokens (line, false);
        tree.appendChild (makePreset (parts[0], parts[1], parts[2]), nullptr);
    }

    return tree;
}

/** The values of one property, in the order they first appear. */
inline juce::StringArray distinctValues (
    const juce::OwnedArray<juce::ValueTree>& presets, const juce::Identifier& property)
{
    juce::StringArray values;

    // addIfNotAlreadyThere compares case-sensitively, so values that differ only in case stay
    // separate entries.
    for (auto* preset : presets)
        values.addIfNotAlreadyThere (preset->getProperty (property).toString());

    return values;
}

/** A filter on one property: lists its values, lets everything through while nothing is selected. */
inline void addPropertyFilter (
    PresetBrowser& browser, const juce::Identifier& property, juce::Colour colour = juce::Colours::darkblue)
{
    // Both lambdas capture the identifier by value, so they stay valid after this call returns.
    // Once anything is selected, the predicate needs an exact, case-sensitive match.
    browser.addFilter (
        property.toString(), colour, [property] (const auto& presets) { return distinctValues (presets, property); },
        [property] (const juce::StringArray& selected, const juce::ValueTree& preset)
        { return selected.isEmpty() || selected.contains (preset.getProperty (property).toString()); });
}

template <typename ChildType> std::vector<ChildType*> childrenOfType (juce::Component& parent)
{
    std::vector<ChildType*> found;

    // Only direct children are searched, in child order; grandchildren are not found.
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ChildType*> (child))
            found.push_back (typed);

    return found;
}

inline std::vector<PresetBrowser::FilterComponent*> filterComponentsOf (PresetBrowser& browser)
{
    return childrenOfType<PresetBrowser::FilterComponent> (browser);
}

inline PresetBrowser::PresetList& presetListOf (PresetBrowser& browser)
{
    // The browser must have at least one PresetList among its direct children, since front() on an
    // empty vector is not allowed.
    return *childrenOfType<PresetBrowser::PresetList> (browser).front();
}

inline juce::ListBox& listBoxOf (juce::Component& component)
{
    // The component must have at least one ListBox among its direct children.
    return *childrenOfType<juce::ListBox> (component).front();
}

/** The names of the presets, in order. */
inline juce::StringArray namesOf (const juce::OwnedArray<juce::ValueTree>& presets)
{
    juce::StringArray names;

    for (auto* preset : presets)
        names.add (preset->getProperty (nameProperty).toString());

    return names;
}
} // namespace velmarine_test
