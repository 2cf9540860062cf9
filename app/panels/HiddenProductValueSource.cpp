/*
 * Presents one product's place in the VIEW tree's hidden list as a boolean. getValue parses the
 * list and looks for the identifier, and setValue writes the changed list back. The tree listener
 * turns each change of that property into an asynchronous change message for the Values that share
 * this source.
 */
#include "panels/HiddenProductValueSource.h"

#include "state/Identifiers.h"
#include "state/ViewState.h"

HiddenProductValueSource::HiddenProductValueSource (const juce::ValueTree& viewStateToUse, const juce::String& id)
    : viewState (viewStateToUse)
    , productID (id)
{
    viewState.addListener (this);
}

HiddenProductValueSource::~HiddenProductValueSource()
{
    viewState.removeListener (this);
}

juce::var HiddenProductValueSource::getValue() const
{
    return parseStringList (viewState[IDs::hiddenProductIDs].toString()).contains (productID);
}

void HiddenProductValueSource::setValue (const juce::var& newValue)
{
    const auto current = viewState[IDs::hiddenProductIDs].toString();
    const bool shouldBeHidden = newValue;

    // Setting the state it already has returns early, so there is no write and no productListType
    // announcement.
    if (parseStringList (current).contains (productID) == shouldBeHidden)
        return;

    viewState.setProperty (IDs::hiddenProductIDs, withProductHidden (current, productID, shouldBeHidden), nullptr);

    // Announced later: the announcement rebuilds the product list, which deletes the row whose
    // toggle is calling this.
    juce::MessageManager::callAsync (
        [view = viewState]() mutable { view.sendPropertyChangeMessage (IDs::productListType); });
}

void HiddenProductValueSource::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears property changes inside child trees, so only the VIEW tree's own
    // hiddenProductIDs counts.
    if (tree == viewState && property == IDs::hiddenProductIDs)
        sendChangeMessage (false);
}

juce::String HiddenProductValueSource::withProductHidden (
    const juce::String& hiddenProductIDs, const juce::String& productID, bool shouldBeHidden)
{
    auto ids = parseStringList (hiddenProductIDs);

    // Hiding appends without looking for an existing copy; showing removes every copy, matched
    // case-sensitively.
    if (shouldBeHidden)
        ids.add (productID);
    else
        ids.removeString (productID, false);

    return joinStringList (ids);
}
