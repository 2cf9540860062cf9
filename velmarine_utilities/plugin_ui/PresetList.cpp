/*
 * Keeps the presets shown by the browser: copies of the source presets that pass presetFilter,
 * ordered by presetComparator. refresh() rebuilds the rows and selects the previous preset again,
 * matched by node, or else the first row. It then reports the selection to the owner once. The
 * editor's functions run through runStep, so the rows and list box end up consistent before any
 * exception goes on. A selection the user makes reaches the owner through selectedRowsChanged
 * while the owner's listBoxNotificationDepth is raised, or through a click once the list box is
 * done with it.
 */
namespace velmarine_utilities
{
namespace
{
using PresetComparator = std::function<int (const juce::ValueTree&, const juce::ValueTree&)>;

/** A bottom-up merge sort that stays within bounds and keeps every element whatever the
    comparator answers (std::sort may run off the end for one that is not a strict weak order).
    The order is changed only when the sort completes, so a comparator that throws leaves it as
    it was. */
void sortPresets (std::vector<const juce::ValueTree*>& order, const PresetComparator& comparator)
{
    const auto size = order.size();
    // The sort works on a copy, so a throwing comparator leaves order untouched.
    auto from = order;
    std::vector<const juce::ValueTree*> to (size);

    // Runs have widths 1, 2, 4 and so on. For 5 presets: pairs (0,1), (2,3) and (4); then 0 to 3
    // with (4); then 0 to 4.
    for (size_t width = 1; width < size; width *= 2)
    {
        for (size_t start = 0; start < size; start += 2 * width)
        {
            // The last run of a pass may be short or empty, so middle and end are clamped to size.
            const auto middle = std::min (start + width, size);
            const auto end = std::min (start + 2 * width, size);
            auto left = start, right = middle, out = start;

            while (left < middle && right < end)
                to[out++] = comparator (*from[right], *from[left]) < 0 ? from[right++] : from[left++];

            while (left < middle)
                to[out++] = from[left++];

            while (right < end)
                to[out++] = from[right++];
        }

        // After the swap, from holds the merged runs. With 0 or 1 presets the loop never runs and
        // the copy is returned.
        std::swap (from, to);
    }

    order = std::move (from);
}
} // namespace

PresetBrowser::PresetList::PresetList (PresetBrowser& ownerToReport)
    : owner (ownerToReport)
{
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentWhite);
    list.setModel (this);
    addAndMakeVisible (list);
}

PresetBrowser::PresetList::~PresetList()
{
    list.setModel (nullptr);
}

void PresetBrowser::PresetList::setSource (const juce::OwnedArray<juce::ValueTree>* newSource)
{
    if (newSource == source)
        return;

    source = newSource;
    refresh();
}

void PresetBrowser::PresetList::refresh()
{
    // Taken before the rows change; it is found again by node, not by position.
    const auto previous = getSelectedPreset();
    std::exception_ptr failure;

    {
        // The list box reports its own clearing and re-selecting; the owner hears the outcome once.
        const juce::ScopedValueSetter<bool> quiet (refreshing, true);

        runStep (failure, [this] { rebuildRows(); });
        // updateContent may build row components through the editor's factory, which can throw.
        runStep (failure, [this] { list.updateContent(); });
        list.repaint();

        if (rows.isEmpty())
            list.deselectAllRows();
        else
            list.selectRow (juce::jmax (0, indexOf (previous)));
    }

    // Outside the quiet scope. The owner tells the editor only if the selection differs from the
    // last one reported.
    reportSelection();

    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void PresetBrowser::PresetList::rebuildRows()
{
    std::vector<juce::ValueTree> shown;

    if (source != nullptr)
    {
        shown.reserve ((size_t) source->size());

        // An exception from presetFilter leaves rebuildRows before rows is touched, so the old
        // rows stay.
        if (presetFilter)
        {
            for (auto* preset : *source)
                if (presetFilter (*preset))
                    shown.push_back (*preset);
        }
        else
        {
            for (auto* preset : *source)
                shown.push_back (*preset);
        }
    }

    std::vector<const juce::ValueTree*> order;
    order.reserve (shown.size());

    for (auto& preset : shown)
        order.push_back (&preset);

    std::exception_ptr sortFailure;

    // If the sort throws, the rows are still replaced in filtered but unsorted order, and the
    // exception follows.
    if (presetComparator && order.size() > 1)
        runStep (sortFailure, [&] { sortPresets (order, presetComparator); });

    juce::OwnedArray<juce::ValueTree> newRows;
    newRows.ensureStorageAllocated ((int) order.size());

    for (auto* preset : order)
        newRows.add (new juce::ValueTree (*preset));

    // The rows change in one step, after everything that can throw has run.
    rows.swapWith (newRows);

    if (sortFailure != nullptr)
        std::rethrow_exception (sortFailure);
}

int PresetBrowser::PresetList::indexOf (const juce::ValueTree& preset) const
{
    if (! preset.isValid())
        return -1;

    for (int i = 0; i < rows.size(); ++i)
        if (*rows.getUnchecked (i) == preset)
            return i;

    return -1;
}

void PresetBrowser::PresetList::selectRowOf (const juce::ValueTree& preset)
{
    const auto index = indexOf (preset);

    if (index < 0)
        return;

    {
        // The owner hears of it once the list box is done.
        const juce::ScopedValueSetter<bool> quiet (refreshing, true);
        list.selectRow (index);
    }

    reportSelection();
}

juce::ValueTree PresetBrowser::PresetList::getPresetAt (int row) const
{
    return juce::isPositiveAndBelow (row, rows.size()) ? *rows.getUnchecked (row) : juce::ValueTree();
}

juce::ValueTree PresetBrowser::PresetList::getSelectedPreset() const
{
    return getPresetAt (list.getSelectedRow());
}

void PresetBrowser::PresetList::reportSelection()
{
    owner.selectedPresetChanged (getSelectedPreset());
}

int PresetBrowser::PresetList::getNumRows()
{
    return rows.size();
}

void PresetBrowser::PresetList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isRowSelected)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    if (auto* methods = findLookAndFeelMethods (&list))
        methods->drawPresetListItem (g, *this, *rows.getUnchecked (row), { 0, 0, width, height }, isRowSelected);
}

juce::Component* PresetBrowser::PresetList::refreshComponentForRow (
    int row, bool isRowSelected, juce::Component* existingComponent)
{
    // Taking ownership deletes the old component whenever nullptr is returned.
    std::unique_ptr<juce::Component> existing (existingComponent);
    // Copied so the editor can replace createRowComponent from inside the call without destroying
    // the function that is running.
    auto factory = owner.createRowComponent;

    if (! factory || ! juce::isPositiveAndBelow (row, rows.size()))
        return nullptr;

    // While the factory runs, the browser is busy, so a rebuild the factory causes waits for the
    // message loop.
    const DepthScope busy (owner, &PresetBrowser::busyDepth);
    return factory (juce::ValueTree (*rows.getUnchecked (row)), isRowSelected, std::move (existing)).release();
}

void PresetBrowser::PresetList::selectedRowsChanged (int)
{
    // Selections made by refresh and selectRowOf are reported by those methods themselves.
    if (refreshing)
        return;

    const DepthScope notifying (owner, &PresetBrowser::listBoxNotificationDepth);
    reportSelection();
}

void PresetBrowser::PresetList::listBoxItemClicked (int, const juce::MouseEvent&)
{
    // The list box is done with the click: the selection it made is told now. A click on the row
    // already selected tells a listener that has not heard of it yet.
    reportSelection();
}

void PresetBrowser::PresetList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // Rows outside the list, such as a double-click below the last row, choose nothing.
    if (juce::isPositiveAndBelow (row, rows.size()))
        owner.presetChosen (*rows.getUnchecked (row));
}

void PresetBrowser::PresetList::returnKeyPressed (int lastRowSelected)
{
    if (juce::isPositiveAndBelow (lastRowSelected, rows.size()))
        owner.presetChosen (*rows.getUnchecked (lastRowSelected));
}

void PresetBrowser::PresetList::paint (juce::Graphics& g)
{
    if (auto* methods = findLookAndFeelMethods (this))
        methods->drawPresetListBackground (g, *this, getLocalBounds());
}

void PresetBrowser::PresetList::resized()
{
    list.setBounds (getLocalBounds());
}
} // namespace velmarine_utilities
