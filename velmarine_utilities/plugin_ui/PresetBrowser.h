#pragma once

namespace velmarine_utilities
{
/** A component for plug-in editors that shows the presets of a value tree (its direct children)
    through a chain of filter lists and a sorted preset list, and reports the user's selection and
    choice through callbacks.

    The editor owns the browser and gives it the tree, its filters and optionally a predicate and a
    comparator for the preset list. The browser follows the tree: any number of changes in it lead
    to one asynchronous rebuild of every list that keeps the user's selections. All drawing, and
    optionally the layout, come from a look and feel that implements LookAndFeelMethods, set on the
    browser or on one of its ancestors; without one the lists are laid out but blank.

    Message thread only. The editor's functions (filters, predicate, comparator, callbacks) may
    call back into the browser: whatever would rebuild a list while the browser is still using it
    (a refresh, addFilter, selecting a preset, replacing a component) runs once the current work is
    over, from the message loop. The callbacks and the info component may also delete the browser.
    A list box goes on using itself after telling of a change of its selection, so a selection made
    there by the keyboard or a clear button reaches the editor from the message loop, once the list
    box is done; a click reaches it at once. */
class PresetBrowser : public juce::Component, public juce::ValueTree::Listener, public juce::AsyncUpdater
{
public:
    class PresetList;
    class FilterComponent;

    /** One filter given by addFilter: the values it lists for the presets that reach it, and
        whether a preset passes given the selected values (empty when nothing is selected). */
    struct Filter
    {
        juce::String name;
        juce::Colour colour;
        std::function<juce::StringArray (const juce::OwnedArray<juce::ValueTree>& presets)> getValues;
        std::function<bool (const juce::StringArray& selectedValues, const juce::ValueTree& preset)> matches;
    };

    /** An optional component that shows the selected preset; the browser tells it of every
        selection change. */
    class PresetInfoComponent : public juce::Component
    {
    public:
        /** Called on the message thread with the newly selected preset (invalid when none). */
        virtual void presetSelected (const juce::ValueTree& preset) = 0;
    };

    /** The drawing and layout hooks of the browser, its preset list and its filter components.
        An editor's look and feel implements this beside juce::LookAndFeel; the browser looks it
        up at each use from the component concerned upwards. Keep the operations cheap: they run
        on every layout and paint. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;

        /** The height of the strip that holds a filter's name and its clear button. */
        virtual int getFilterHeaderHeight() = 0;

        /** Sets the bounds of every part given; replaces the browser's own layout. */
        virtual void layoutPresetBrowser (PresetBrowser& browser, juce::Array<FilterComponent*> filterComponents,
            juce::Component* header, PresetList* presetList, juce::Component* footer, PresetInfoComponent* info)
            = 0;

        virtual void drawPresetListBackground (juce::Graphics&, PresetList&, juce::Rectangle<int> bounds) = 0;
        virtual void drawPresetListItem (juce::Graphics&, PresetList&, const juce::ValueTree& preset,
            juce::Rectangle<int> rowBounds, bool isRowSelected)
            = 0;
        virtual void drawFilterBackground (
            juce::Graphics&, FilterComponent&, juce::Colour filterColour, juce::Rectangle<int> bounds)
            = 0;
        virtual void drawFilterHeader (juce::Graphics&, FilterComponent&, juce::String name, juce::Colour filterColour,
            juce::Rectangle<int> headerBounds)
            = 0;
        virtual void drawFilterItem (juce::Graphics&, FilterComponent&, const juce::String& value,
            juce::Rectangle<int> rowBounds, bool isRowSelected)
            = 0;
    };

    /** The hooks of the nearest look and feel that implements them, from this component up
        through its parents; null when none does. */
    static LookAndFeelMethods* findLookAndFeelMethods (juce::Component* start);

    /** Shows the direct children of this tree (the browser shares the tree's node). */
    explicit PresetBrowser (const juce::ValueTree& presetTree);
    ~PresetBrowser() override;

    /** Called with the newly selected preset, or an invalid tree when the selection is cleared;
        once per real change. A selection made before anyone listens reaches the first callback
        or info component that is set, at the latest with the next refresh or click. */
    std::function<void (const juce::ValueTree& preset)> onPresetSelected;

    /** Called when a preset row is double-clicked or Return is pressed in the list. */
    std::function<void (const juce::ValueTree& preset)> onPresetChosen;

    /** Optional factory of custom row components for the preset list: it receives the component
        it returned earlier for this row position (may be null) and returns the one to show. */
    std::function<std::unique_ptr<juce::Component> (
        const juce::ValueTree& preset, bool isRowSelected, std::unique_ptr<juce::Component> existingComponent)>
        createRowComponent;

    /** Appends a filter and rebuilds every filter component: all filter selections are lost. */
    void addFilter (const juce::String& name, juce::Colour colour,
        std::function<juce::StringArray (const juce::OwnedArray<juce::ValueTree>&)> getValues,
        std::function<bool (const juce::StringArray&, const juce::ValueTree&)> matches);

    /** Out-of-range indexes do nothing. */
    void setFilterColour (int filterIndex, juce::Colour colour);

    /** Deselects every value of one filter; out-of-range indexes do nothing. */
    void clearFilter (int filterIndex);

    /** For the clear buttons of the filter components that exist now. */
    void setClearButtonShape (const juce::Path& shape);
    void setClearButtonColour (juce::Colour colour);

    /** Recomputes every filter, then the preset list. */
    void refreshFilters();

    /** Recomputes this filter component and every later one, then the preset list; called by the
        filter components. A component that is not one of this browser's is ignored. */
    void filterSelectionChanged (FilterComponent& changed);

    /** Deletes and recreates the filter components and the chain. */
    void rebuildFilterComponents();

    void setPresetFilter (std::function<bool (const juce::ValueTree&)> predicate);
    void setPresetComparator (std::function<int (const juce::ValueTree&, const juce::ValueTree&)> comparator);

    /** Selects the row of this preset (same node); nothing changes when it is not shown. */
    void selectPreset (const juce::ValueTree& preset);

    /** The preset list's rows, in display order. */
    const juce::OwnedArray<juce::ValueTree>& getShownPresets() const;

    /** Called by the preset list with its current selection: tells the editor when it differs
        from what it was last told. */
    void selectedPresetChanged (const juce::ValueTree& preset);

    /** Called by the preset list when a preset is chosen. */
    void presetChosen (const juce::ValueTree& preset);

    /** Each takes ownership, replaces the previous component and lays the browser out; null
        removes it. */
    void setHeaderComponent (std::unique_ptr<juce::Component> newHeader);
    void setFooterComponent (std::unique_ptr<juce::Component> newFooter);
    void setInfoComponent (std::unique_ptr<PresetInfoComponent> newInfo);

    void resized() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeParentChanged (juce::ValueTree&) override;

    /** Rebuilds the presets from the tree, then refreshes every filter and the preset list. */
    void handleAsyncUpdate() override;

private:
    class DeferredCalls;
    class DepthScope;

    /** Runs the work now, or after the work in progress when the browser is busy. */
    void runOrDefer (std::function<void()> work);

    /** Runs one step of a refresh; keeps the first exception for after the remaining steps. */
    static void runStep (std::exception_ptr& firstFailure, const std::function<void()>& step);

    void rebuildFilterComponentsNow();
    void refreshFiltersFrom (int firstIndex);

    /** Tells the editor of the preset list's selection from the message loop. */
    void reportSelectionLater();

    juce::ValueTree presetTree;
    juce::OwnedArray<juce::ValueTree> presets;
    juce::OwnedArray<Filter> filters;
    juce::OwnedArray<FilterComponent> filterComponents;
    std::unique_ptr<juce::Component> headerComponent;
    std::unique_ptr<PresetList> presetList;
    std::unique_ptr<juce::Component> footerComponent;
    std::unique_ptr<PresetInfoComponent> infoComponent;

    // What the editor was last told is selected.
    juce::ValueTree reportedSelection;
    int busyDepth = 0;
    // How many of the browser's list boxes are telling of a change of their selection.
    int listBoxNotificationDepth = 0;
    bool selectionReportQueued = false;
    std::unique_ptr<DeferredCalls> deferredCalls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

/** The browser's list of presets: the presets that pass every filter, narrowed by the browser's
    predicate and sorted by its comparator. Keeps the selected preset (by node) across refreshes
    and tells its owner of every new selection. Message thread only; owned by the browser. */
class PresetBrowser::PresetList : public juce::Component, public juce::ListBoxModel
{
public:
    explicit PresetList (PresetBrowser& owner);
    ~PresetList() override;

    /** Refreshes when the pointer differs from the current one; not owned. */
    void setSource (const juce::OwnedArray<juce::ValueTree>* newSource);

    /** Rebuilds the rows and selects the previous preset again, or the first row. When one of the
        editor's functions throws, the list is left whole and consistent and the exception goes on. */
    void refresh();

    /** Tells the owner which preset is selected now. */
    void reportSelection();

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool isRowSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existingComponent) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    friend class PresetBrowser;

    /** Forgets the source without refreshing, before the array it points at goes. */
    void detachSource() noexcept { source = nullptr; }

    int indexOf (const juce::ValueTree& preset) const;
    juce::ValueTree getPresetAt (int row) const;
    juce::ValueTree getSelectedPreset() const;
    void rebuildRows();
    void selectRowOf (const juce::ValueTree& preset);

    PresetBrowser& owner;
    const juce::OwnedArray<juce::ValueTree>* source = nullptr;
    juce::OwnedArray<juce::ValueTree> rows;
    std::function<bool (const juce::ValueTree&)> presetFilter;
    std::function<int (const juce::ValueTree&, const juce::ValueTree&)> presetComparator;
    juce::ListBox list;
    bool refreshing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetList)
};

/** Shows one filter: a header with its name and a clear button, and a multiple-selection list of
    its values. Passes on the presets of its source that match the selected values; its selection
    survives refreshes by value. Message thread only; owned by the browser. */
class PresetBrowser::FilterComponent : public juce::Component, public juce::ChangeBroadcaster, public juce::ListBoxModel
{
public:
    FilterComponent (PresetBrowser& owner, PresetBrowser::Filter& filter);
    ~FilterComponent() override;

    /** Refreshes when the pointer differs from the current one; not owned. */
    void setSource (const juce::OwnedArray<juce::ValueTree>* newSource);

    /** Lists the values of the source again, keeping the selected ones, and recomputes the output. */
    void refresh();

    /** Recomputes the output from the current selection. */
    void updateFilteredPresets();

    /** Selects the first row of each value, without telling anyone; missing values are dropped. */
    void restoreSelection (const juce::StringArray& selectedValues);

    /** The selected values, in row order. */
    juce::StringArray getSelectedValues() const;

    /** Normal: the colour; over and down: the colour with 0.8 and 0.5 of its alpha. */
    void setClearButtonColour (juce::Colour colour);

    const juce::StringArray& getValues() const noexcept { return values; }
    const Filter& getFilter() const noexcept { return filter; }

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool isRowSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    EmptyShapeButton clearButton;

private:
    friend class PresetBrowser;

    juce::Rectangle<int> getHeaderBounds (LookAndFeelMethods&) const;

    PresetBrowser& owner;
    Filter& filter;
    const juce::OwnedArray<juce::ValueTree>* source = nullptr;
    juce::OwnedArray<juce::ValueTree> filteredPresets;
    juce::StringArray values;
    juce::ListBox list;
    bool refreshing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
} // namespace velmarine_utilities
