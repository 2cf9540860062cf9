#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Whether one product is hidden, as a boolean juce::Value over the VIEW tree's hiddenProductIDs,
    for the product row's hide toggle to bind its state to. Wrap it in a Value:
    juce::Value (new HiddenProductValueSource (viewState, productID)); the values own it.

    Setting it writes the new list at once and announces productListType on the next turn of the
    message loop, so that the lists that rebuild on that announcement never delete the clicked
    toggle while its click is still running. Message thread only. */
class HiddenProductValueSource : public juce::Value::ValueSource, public juce::ValueTree::Listener
{
public:
    HiddenProductValueSource (const juce::ValueTree& viewState, const juce::String& productID);
    ~HiddenProductValueSource() override;

    juce::var getValue() const override;
    void setValue (const juce::var& newValue) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The list with the product hidden (appended) or shown (every copy removed). */
    static juce::String withProductHidden (
        const juce::String& hiddenProductIDs, const juce::String& productID, bool shouldBeHidden);

private:
    juce::ValueTree viewState;
    juce::String productID;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HiddenProductValueSource)
};
