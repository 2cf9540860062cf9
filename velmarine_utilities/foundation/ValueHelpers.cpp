/*
 * Implements a Value source bound to one tree property with a default, and a Value listener that
 * forwards each change to a function. The source listens on its own copy of the tree and pushes
 * property changes to the Values wrapping it straight away.
 */
namespace velmarine_utilities
{
ValueSourceWithDefault::ValueSourceWithDefault (juce::ValueTree tree, const juce::Identifier& property,
    juce::UndoManager* undoManager, const juce::var& defaultValue)
    : boundProperty (tree, property, undoManager, defaultValue)
{
    // Tree listeners belong to one ValueTree object: this one lives as long as the source, the
    // argument does not.
    boundProperty.getValueTree().addListener (this);
}

ValueSourceWithDefault::~ValueSourceWithDefault()
{
    boundProperty.getValueTree().removeListener (this);
}

juce::var ValueSourceWithDefault::getValue() const
{
    return boundProperty.get();
}

void ValueSourceWithDefault::setValue (const juce::var& newValue)
{
    // Goes through the bound property's undo manager, so the write can be undone when one was
    // given.
    boundProperty.setValue (newValue, boundProperty.getUndoManager());
}

void ValueSourceWithDefault::valueTreePropertyChanged (
    juce::ValueTree& changedTree, const juce::Identifier& changedProperty)
{
    // The listener hears every property of the tree, so only the bound one is passed on; true
    // sends the change message synchronously.
    if (changedTree == boundProperty.getValueTree() && changedProperty == boundProperty.getPropertyID())
        sendChangeMessage (true);
}

ValueChangedCallback::ValueChangedCallback()
{
    // Registered on the empty value so that referring value to another source later carries this
    // listener along.
    value.addListener (this);
}

ValueChangedCallback::ValueChangedCallback (
    const juce::Value& valueToWatch, std::function<void (juce::Value&)> callback)
    : value (valueToWatch)
    , onValueChanged (std::move (callback))
{
    value.addListener (this);
}

ValueChangedCallback::~ValueChangedCallback()
{
    value.removeListener (this);
}

void ValueChangedCallback::valueChanged (juce::Value&)
{
    if (onValueChanged != nullptr)
        onValueChanged (value);
}
} // namespace velmarine_utilities
