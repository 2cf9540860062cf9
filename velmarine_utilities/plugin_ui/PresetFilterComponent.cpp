/*
 * Shows one filter's values in a list where several rows can be selected, and passes on the
 * presets of its source that match those values. refresh() asks filter.getValues for the values of
 * the source and selects the previous values again, by value. It then keeps in filteredPresets
 * each preset that filter.matches accepts. The `refreshing` flag keeps these rebuilds from being
 * told to the owner, so only the user's own selection changes reach owner.filterSelectionChanged.
 * Drawing and the header layout come from the LookAndFeelMethods found from this component
 * upwards; without one, the list fills the component and nothing else is drawn.
 */
namespace velmarine_utilities
{
namespace
{
constexpr int clearIconCodePoint = 0xf057;
constexpr int clearButtonBorder = 4;
constexpr float clearButtonAlpha = 0.8f;
} // namespace

PresetBrowser::FilterComponent::FilterComponent (PresetBrowser& ownerToTell, PresetBrowser::Filter& filterToShow)
    : clearButton (FontAwesome::getIconPath (clearIconCodePoint), 0)
    , owner (ownerToTell)
    , filter (filterToShow)
{
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentWhite);
    // With clicks toggling rows, each click adds or removes one value instead of replacing the
    // whole selection.
    list.setMultipleSelectionEnabled (true);
    list.setClickingTogglesRowSelection (true);
    list.setModel (this);
    addAndMakeVisible (list);

    clearButton.setBorderSize (clearButtonBorder);
    setClearButtonColour (getContrastingColour (filter.colour, clearButtonAlpha));
    addAndMakeVisible (clearButton);
    // Deselecting goes through selectedRowsChanged, so the owner recomputes the later filters and
    // the preset list.
    clearButton.onClick = [this] { list.deselectAllRows(); };
}

PresetBrowser::FilterComponent::~FilterComponent()
{
    // Detached so the list box keeps no pointer to this model while the members are torn down.
    list.setModel (nullptr);
}

void PresetBrowser::FilterComponent::setClearButtonColour (juce::Colour colour)
{
    // For example, a colour with alpha 0.8 gives 0.64 when hovered and 0.4 when pressed.
    clearButton.setColours (colour, colour.withMultipliedAlpha (0.8f), colour.withMultipliedAlpha (0.5f));
}

void PresetBrowser::FilterComponent::setSource (const juce::OwnedArray<juce::ValueTree>* newSource)
{
    // The same pointer does nothing, even if the array it points at has changed; call refresh()
    // for that.
    if (newSource == source)
        return;

    source = newSource;
    refresh();
}

void PresetBrowser::FilterComponent::refresh()
{
    // Read before values is cleared, because getSelectedValues maps row numbers through values.
    const auto selectedValues = getSelectedValues();
    // Restoring the selection must not tell the owner in the middle of a refresh.
    const juce::ScopedValueSetter<bool> quiet (refreshing, true);
    std::exception_ptr failure;

    // If getValues throws, the list stays empty, and the selection and output are still rebuilt
    // from that.
    values.clear();

    if (source != nullptr)
        runStep (failure, [this] { values = filter.getValues (*source); });

    // The list box must know the new rows before the selection is restored: it drops selected
    // rows beyond the count it knows.
    list.updateContent();
    restoreSelection (selectedValues);
    runStep (failure, [this] { updateFilteredPresets(); });
    list.repaint();

    // The exception from the first failing step is thrown only after the rows, selection and
    // output agree.
    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void PresetBrowser::FilterComponent::updateFilteredPresets()
{
    filteredPresets.clear();

    // Without a source the output stays empty, so every later filter also receives no presets.
    if (source == nullptr)
        return;

    const auto selectedValues = getSelectedValues();

    // Every preset is tested against the whole current selection. When nothing is selected,
    // matches receives an empty array and decides on its own what passes.
    for (auto* preset : *source)
        if (filter.matches (selectedValues, *preset))
            filteredPresets.add (new juce::ValueTree (*preset));
}

void PresetBrowser::FilterComponent::restoreSelection (const juce::StringArray& selectedValues)
{
    juce::SparseSet<int> rowsToSelect;

    for (auto& value : selectedValues)
    {
        // Only the first row of a repeated value is found. A value no longer listed is dropped:
        // selected {"Bass", "Pad"} with new values {"Pad", "Lead"} selects row 0 only.
        const auto row = values.indexOf (value);

        if (row >= 0)
            rowsToSelect.addRange ({ row, row + 1 });
    }

    list.setSelectedRows (rowsToSelect, juce::dontSendNotification);
}

juce::StringArray PresetBrowser::FilterComponent::getSelectedValues() const
{
    juce::StringArray selectedValues;
    const auto selectedRows = list.getSelectedRows();

    for (int i = 0; i < selectedRows.size(); ++i)
        selectedValues.add (values[selectedRows[i]]);

    return selectedValues;
}

int PresetBrowser::FilterComponent::getNumRows()
{
    return values.size();
}

void PresetBrowser::FilterComponent::paintListBoxItem (
    int row, juce::Graphics& g, int width, int height, bool isRowSelected)
{
    if (! juce::isPositiveAndBelow (row, values.size()))
        return;

    if (auto* methods = findLookAndFeelMethods (this))
        methods->drawFilterItem (g, *this, values[row], { 0, 0, width, height }, isRowSelected);
}

void PresetBrowser::FilterComponent::selectedRowsChanged (int)
{
    if (refreshing)
        return;

    // Counts this notification in the owner, which defers any work that would rebuild this list
    // while the list box is still using it.
    const DepthScope notifying (owner, &PresetBrowser::listBoxNotificationDepth);
    owner.filterSelectionChanged (*this);
}

void PresetBrowser::FilterComponent::listBoxItemClicked (int, const juce::MouseEvent&)
{
    // The list box is done with the click: the preset selected through it is told now.
    owner.presetList->reportSelection();
}

void PresetBrowser::FilterComponent::parentHierarchyChanged()
{
    // The look and feel is looked up through the ancestors, so a new parent can change the header
    // height.
    resized();
}

void PresetBrowser::FilterComponent::lookAndFeelChanged()
{
    resized();
}

juce::Rectangle<int> PresetBrowser::FilterComponent::getHeaderBounds (LookAndFeelMethods& methods) const
{
    // A negative height from the look and feel gives no header.
    return getLocalBounds().removeFromTop (juce::jmax (0, methods.getFilterHeaderHeight()));
}

void PresetBrowser::FilterComponent::paint (juce::Graphics& g)
{
    if (auto* methods = findLookAndFeelMethods (this))
    {
        methods->drawFilterBackground (g, *this, filter.colour, getLocalBounds());
        methods->drawFilterHeader (g, *this, filter.name, filter.colour, getHeaderBounds (*methods));
    }
}

void PresetBrowser::FilterComponent::resized()
{
    auto area = getLocalBounds();

    if (auto* methods = findLookAndFeelMethods (this))
    {
        auto header = getHeaderBounds (*methods);
        area.removeFromTop (header.getHeight());
        // The clear button is a square at the right end of the header: a 200 by 24 header puts it
        // at x 176 to 200.
        clearButton.setBounds (header.removeFromRight (header.getHeight()));
    }

    list.setBounds (area);
}
} // namespace velmarine_utilities
