#pragma once

namespace velmarine_utilities
{
/** A tree listener for classes that care only about property changes: the structural callbacks
    do nothing, and subclasses override valueTreePropertyChanged. */
class ValueTreePropertyChangeListener : public juce::ValueTree::Listener
{
public:
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { }
    void valueTreeParentChanged (juce::ValueTree&) override { }
    void valueTreeRedirected (juce::ValueTree&) override { }
};

/** A juce::Value source bound to one property of a tree, reporting a default while the tree lacks
    the property. Wrap it in a Value: juce::Value (new ValueSourceWithDefault (...)).

    Values on it follow changes of the property however they are made, at once. Writing the
    default value writes the property; nothing removes it. */
class ValueSourceWithDefault : public juce::Value::ValueSource, public ValueTreePropertyChangeListener
{
public:
    ValueSourceWithDefault (juce::ValueTree tree, const juce::Identifier& property, juce::UndoManager* undoManager,
        const juce::var& defaultValue);
    ~ValueSourceWithDefault() override;

    juce::var getValue() const override;
    void setValue (const juce::var& newValue) override;

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedProperty) override;

private:
    juce::ValueTreePropertyWithDefault boundProperty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSourceWithDefault)
};

/** Calls a function whenever a value changes. */
class ValueChangedCallback : public juce::Value::Listener
{
public:
    /** Watches nothing until value is referred to the value to watch. */
    ValueChangedCallback();

    ValueChangedCallback (const juce::Value& valueToWatch, std::function<void (juce::Value&)> callback);

    ~ValueChangedCallback() override;

    void valueChanged (juce::Value&) override;

    /** The value watched, on the same source as the one given. */
    juce::Value value;

    /** Receives value on each change; may be empty. */
    std::function<void (juce::Value&)> onValueChanged;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueChangedCallback)
};
} // namespace velmarine_utilities
