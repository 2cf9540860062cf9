/*
 * Shows a preset list under a chain of filter stages fed from the children of a ValueTree. The
 * children are copied into presets. Each FilterComponent reads the output of the stage before it,
 * and the PresetList reads the last output, so a change at one stage is refreshed from there down
 * to the list. Public calls go through runOrDefer: while busyDepth is raised, as during an editor
 * callback or a rebuild, work is queued in DeferredCalls and run later from the message loop in
 * order. Tree changes collapse into one asynchronous update that recopies the children and
 * refreshes every stage.
 */
namespace velmarine_utilities
{
namespace
{
// The filter stages share 66 percent of the width equally when no look and feel lays the browser
// out: 600 wide with three filters gives 132 each.
constexpr double browserFiltersWidthProportion = 0.66;
constexpr int browserHeaderHeight = 26;
constexpr int browserFooterHeight = 26;

template <typename ComponentType>
void replaceBrowserPart (
    juce::Component& parent, std::unique_ptr<ComponentType>& holder, std::unique_ptr<ComponentType> replacement)
{
    // The old part is removed as a child before the assignment deletes it, and a null replacement
    // leaves the slot empty. Calling resized directly lays the browser out again at once.
    if (holder != nullptr)
        parent.removeChildComponent (holder.get());

    holder = std::move (replacement);

    if (holder != nullptr)
        parent.addAndMakeVisible (*holder);

    parent.resized();
}
} // namespace

/** Work asked for while the browser was busy, run from the message loop in the order asked. */
class PresetBrowser::DeferredCalls : private juce::AsyncUpdater
{
public:
    explicit DeferredCalls (PresetBrowser& ownerToRunFor)
        : owner (ownerToRunFor)
    {
    }

    // Cancelling keeps a pending update from running once this object is gone.
    ~DeferredCalls() override { cancelPendingUpdate(); }

    void add (std::function<void()> work)
    {
        queue.push_back (std::move (work));
        triggerAsyncUpdate();
    }

private:
    void handleAsyncUpdate() override
    {
        // The queue is moved out first, so work added while these items run lands in a fresh queue
        // with its own async update.
        auto due = std::move (queue);
        queue.clear();

        // Any of these may delete the browser, and this with it.
        const juce::Component::SafePointer<PresetBrowser> browser (&owner);

        // Each item goes back through runOrDefer, so it is queued again if the browser is busy.
        // Once the browser is deleted, this object is gone too, so only local state is touched
        // before returning.
        for (auto& work : due)
        {
            if (browser == nullptr)
                return;

            browser->runOrDefer (std::move (work));
        }
    }

    PresetBrowser& owner;
    std::vector<std::function<void()>> queue;

    JUCE_DECLARE_NON_COPYABLE (DeferredCalls)
};

/** Counts the browser one level deeper into some work (rebuilding lists, running the editor's
    functions, a list box's notification) while it lives. The editor may delete the browser
    meanwhile: the count then goes with it. */
class PresetBrowser::DepthScope
{
public:
    // The member pointer picks which counter of the browser this scope raises, such as busyDepth.
    DepthScope (PresetBrowser& browserToMark, int PresetBrowser::*depthToCount)
        : browser (&browserToMark)
        , depth (depthToCount)
    {
        ++(browserToMark.*depth);
    }

    ~DepthScope()
    {
        // The SafePointer lets the decrement be skipped when the browser was deleted inside the
        // scope.
        if (auto* stillThere = browser.getComponent())
            --(stillThere->*depth);
    }

private:
    const juce::Component::SafePointer<PresetBrowser> browser;
    int PresetBrowser::*const depth;

    JUCE_DECLARE_NON_COPYABLE (DepthScope)
};

// Only the first exception across calls sharing firstFailure is kept and later ones are dropped,
// so callers can finish every step and rethrow once.
void PresetBrowser::runStep (std::exception_ptr& firstFailure, const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (...)
    {
        if (firstFailure == nullptr)
            firstFailure = std::current_exception();
    }
}

// Walks from start up through its parents and returns the first look and feel that implements
// LookAndFeelMethods; nullptr makes resized use its own fallback layout.
PresetBrowser::LookAndFeelMethods* PresetBrowser::findLookAndFeelMethods (juce::Component* start)
{
    for (auto* component = start; component != nullptr; component = component->getParentComponent())
        if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&component->getLookAndFeel()))
            return methods;

    return nullptr;
}

PresetBrowser::PresetBrowser (const juce::ValueTree& treeToShow)
    : presetTree (treeToShow)
    , presetList (std::make_unique<PresetList> (*this))
    , deferredCalls (std::make_unique<DeferredCalls> (*this))
{
    // Each child is held as its own ValueTree handle, and the filter chain reads these copies
    // rather than the tree.
    for (const auto& child : presetTree)
        presets.add (new juce::ValueTree (child));

    addAndMakeVisible (*presetList);

    {
        // The raised depth makes any runOrDefer reached from the editor's filter functions during
        // the first build wait in the queue.
        const DepthScope busy (*this, &PresetBrowser::busyDepth);
        rebuildFilterComponentsNow();
    }

    // Listening starts only after the first build, which already copied the children.
    presetTree.addListener (this);

    // The first selection is made before the editor can listen: tell whoever listens by then.
    deferredCalls->add ([this] { presetList->reportSelection(); });
}

PresetBrowser::~PresetBrowser()
{
    presetTree.removeListener (this);
    cancelPendingUpdate();
}

// Work queued while busy runs after the current work ends, in the order it was asked. Running work
// raises the depth itself, so anything it starts is queued behind it.
void PresetBrowser::runOrDefer (std::function<void()> work)
{
    if (busyDepth > 0)
    {
        deferredCalls->add (std::move (work));
        return;
    }

    const DepthScope busy (*this, &PresetBrowser::busyDepth);
    work();
}

void PresetBrowser::addFilter (const juce::String& name, juce::Colour colour,
    std::function<juce::StringArray (const juce::OwnedArray<juce::ValueTree>&)> getValues,
    std::function<bool (const juce::StringArray&, const juce::ValueTree&)> matches)
{
    runOrDefer (
        [this, name, colour, getValues = std::move (getValues), matches = std::move (matches)]
        {
            // Every FilterComponent is then recreated, with the new stage last in the chain.
            filters.add (new Filter { name, colour, getValues, matches });
            rebuildFilterComponentsNow();
        });
}

void PresetBrowser::setFilterColour (int filterIndex, juce::Colour colour)
{
    // Applied at once, not deferred; an index out of range does nothing.
    if (! juce::isPositiveAndBelow (filterIndex, filters.size()))
        return;

    filters[filterIndex]->colour = colour;

    // OwnedArray's operator[] gives nullptr past its end, so a filter without a component yet only
    // keeps its new colour.
    if (auto* component = filterComponents[filterIndex])
    {
        component->lookAndFeelChanged();
        component->repaint();
    }
}

void PresetBrowser::clearFilter (int filterIndex)
{
    runOrDefer (
        [this, filterIndex]
        {
            // An index out of range or a stage with nothing selected changes nothing. Otherwise
            // the selection is dropped without notifying, and the chain is refreshed from that
            // stage down.
            auto* component = filterComponents[filterIndex];

            if (component == nullptr || component->list.getNumSelectedRows() == 0)
                return;

            component->list.setSelectedRows ({}, juce::dontSendNotification);
            refreshFiltersFrom (filterIndex);
        });
}

void PresetBrowser::setClearButtonShape (const juce::Path& shape)
{
    for (auto* component : filterComponents)
        component->clearButton.setShape (shape, false, true, false);
}

void PresetBrowser::setClearButtonColour (juce::Colour colour)
{
    for (auto* component : filterComponents)
        component->setClearButtonColour (colour);
}

void PresetBrowser::refreshFilters()
{
    runOrDefer ([this] { refreshFiltersFrom (0); });
}

void PresetBrowser::filterSelectionChanged (FilterComponent& changed)
{
    runOrDefer (
        [this, target = juce::Component::SafePointer<FilterComponent> (&changed)]
        {
            // A rebuild may have deleted the component before this runs. The SafePointer then
            // gives nullptr, indexOf gives -1, and nothing is refreshed.
            const auto index = filterComponents.indexOf (target.getComponent());

            if (index >= 0)
                refreshFiltersFrom (index);
        });
}

void PresetBrowser::refreshFiltersFrom (int firstIndex)
{
    // Every stage is refreshed even when an editor's function throws in an earlier one, so that
    // each list matches its source; the first exception goes on afterwards.
    std::exception_ptr failure;

    // Stages before firstIndex keep their output, since their inputs have not changed.
    for (int i = firstIndex; i < filterComponents.size(); ++i)
        runStep (failure, [this, i] { filterComponents[i]->refresh(); });

    runStep (failure, [this] { presetList->refresh(); });

    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void PresetBrowser::rebuildFilterComponents()
{
    runOrDefer ([this] { rebuildFilterComponentsNow(); });
}

void PresetBrowser::rebuildFilterComponentsNow()
{
    // The list must not keep reading the output of a component that is about to go.
    presetList->detachSource();

    // Components go one at a time from the end, each deleted by the OwnedArray.
    while (! filterComponents.isEmpty())
        filterComponents.removeLast();

    std::exception_ptr failure;
    // chainOutput starts at the copied presets and, after each stage, points at that stage's
    // filtered output; with no filters the list reads presets directly.
    const juce::OwnedArray<juce::ValueTree>* chainOutput = &presets;

    for (auto* filter : filters)
    {
        auto* component = filterComponents.add (new FilterComponent (*this, *filter));
        addAndMakeVisible (component);
        runStep (failure, [component, chainOutput] { component->setSource (chainOutput); });
        chainOutput = &component->filteredPresets;
    }

    presetList->source = chainOutput;
    runStep (failure, [this] { presetList->refresh(); });

    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void PresetBrowser::setPresetFilter (std::function<bool (const juce::ValueTree&)> predicate)
{
    runOrDefer (
        [this, predicate = std::move (predicate)]
        {
            // Stored on the list and applied by refreshing only the list; the filter stages are
            // untouched.
            presetList->presetFilter = predicate;
            presetList->refresh();
        });
}

void PresetBrowser::setPresetComparator (std::function<int (const juce::ValueTree&, const juce::ValueTree&)> comparator)
{
    runOrDefer (
        [this, comparator = std::move (comparator)]
        {
            presetList->presetComparator = comparator;
            presetList->refresh();
        });
}

void PresetBrowser::selectPreset (const juce::ValueTree& preset)
{
    runOrDefer ([this, preset] { presetList->selectRowOf (preset); });
}

const juce::OwnedArray<juce::ValueTree>& PresetBrowser::getShownPresets() const
{
    // These are the list's current rows, which its next refresh changes.
    return presetList->rows;
}

void PresetBrowser::selectedPresetChanged (const juce::ValueTree& preset)
{
    // ValueTree equality compares the shared object, so reselecting the same preset reports
    // nothing.
    if (preset == reportedSelection)
        return;

    // Nobody listens yet: keep the news for the first one who does.
    if (! onPresetSelected && infoComponent == nullptr)
        return;

    // The editor may delete the browser when it hears, and the list box telling of its selection
    // goes on using itself afterwards.
    if (listBoxNotificationDepth > 0)
    {
        reportSelectionLater();
        return;
    }

    // Recorded before calling out, so a selection reported from inside the callback is compared
    // against this one.
    reportedSelection = preset;

    const DepthScope busy (*this, &PresetBrowser::busyDepth);
    const juce::Component::SafePointer<PresetBrowser> browser (this);
    // A copy is taken because the callback may change the list that preset refers to.
    const juce::ValueTree selected (preset);

    // The callback is copied so that reassigning onPresetSelected inside it does not destroy the
    // running function.
    if (auto callback = onPresetSelected)
        callback (selected);

    // The SafePointer is checked because the callback may have deleted the browser.
    if (browser != nullptr && infoComponent != nullptr)
        infoComponent->presetSelected (selected);
}

void PresetBrowser::reportSelectionLater()
{
    // At most one report is queued. The flag is cleared when it runs, so the list reports its
    // selection as it stands at that moment.
    if (std::exchange (selectionReportQueued, true))
        return;

    deferredCalls->add (
        [this]
        {
            selectionReportQueued = false;
            presetList->reportSelection();
        });
}

void PresetBrowser::presetChosen (const juce::ValueTree& preset)
{
    // The browser stays busy while the editor hears, so browser calls made from onPresetChosen
    // wait until it returns.
    const DepthScope busy (*this, &PresetBrowser::busyDepth);
    const juce::ValueTree chosen (preset);

    if (auto callback = onPresetChosen)
        callback (chosen);
}

void PresetBrowser::setHeaderComponent (std::unique_ptr<juce::Component> newHeader)
{
    // The move-only pointer is held in a shared_ptr because std::function needs a copyable
    // callable.
    runOrDefer ([this, holder = std::make_shared<decltype (newHeader)> (std::move (newHeader))]
        { replaceBrowserPart (*this, headerComponent, std::move (*holder)); });
}

void PresetBrowser::setFooterComponent (std::unique_ptr<juce::Component> newFooter)
{
    runOrDefer ([this, holder = std::make_shared<decltype (newFooter)> (std::move (newFooter))]
        { replaceBrowserPart (*this, footerComponent, std::move (*holder)); });
}

void PresetBrowser::setInfoComponent (std::unique_ptr<PresetInfoComponent> newInfo)
{
    runOrDefer (
        [this, holder = std::make_shared<decltype (newInfo)> (std::move (newInfo))]
        {
            replaceBrowserPart (*this, infoComponent, std::move (*holder));

            // A selection not yet reported goes through selectedPresetChanged, which tells both
            // listeners. One already reported is given only to the new info component, and an
            // invalid one to nobody.
            const auto current = presetList->getSelectedPreset();

            if (! (current == reportedSelection))
                selectedPresetChanged (current);
            else if (infoComponent != nullptr && current.isValid())
                infoComponent->presetSelected (juce::ValueTree (current));
        });
}

void PresetBrowser::resized()
{
    // A look and feel implementing LookAndFeelMethods lays everything out. Otherwise the filters
    // take the left part, the info component the top half of the rest, then the header and footer
    // strips, and the list gets what remains.
    if (auto* methods = findLookAndFeelMethods (this))
    {
        juce::Array<FilterComponent*> components;

        for (auto* component : filterComponents)
            components.add (component);

        methods->layoutPresetBrowser (
            *this, components, headerComponent.get(), presetList.get(), footerComponent.get(), infoComponent.get());
        return;
    }

    auto area = getLocalBounds();
    const auto filterWidth
        = juce::roundToInt (getWidth() * browserFiltersWidthProportion) / juce::jmax (1, filterComponents.size());

    for (auto* component : filterComponents)
        component->setBounds (area.removeFromLeft (filterWidth));

    if (infoComponent != nullptr)
        infoComponent->setBounds (area.removeFromTop (area.getHeight() / 2));

    if (headerComponent != nullptr)
        headerComponent->setBounds (area.removeFromTop (browserHeaderHeight));

    if (footerComponent != nullptr)
        footerComponent->setBounds (area.removeFromBottom (browserFooterHeight));

    presetList->setBounds (area);
}

void PresetBrowser::parentHierarchyChanged()
{
    // Called when the browser moves between parents, whose look and feel may lay it out
    // differently.
    resized();
}

void PresetBrowser::lookAndFeelChanged()
{
    resized();
}

void PresetBrowser::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Each tree change only marks an update, so a burst of changes leads to one recopy.
    triggerAsyncUpdate();
}

void PresetBrowser::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    triggerAsyncUpdate();
}

void PresetBrowser::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    triggerAsyncUpdate();
}

void PresetBrowser::valueTreeChildOrderChanged (juce::ValueTree&, int, int)
{
    triggerAsyncUpdate();
}

void PresetBrowser::valueTreeParentChanged (juce::ValueTree&)
{
    triggerAsyncUpdate();
}

void PresetBrowser::handleAsyncUpdate()
{
    runOrDefer (
        [this]
        {
            // The old copies are deleted while stages still point at this array; the refresh from
            // 0 below makes every stage read it again.
            presets.clear();

            for (const auto& child : presetTree)
                presets.add (new juce::ValueTree (child));

            refreshFiltersFrom (0);
        });
}
} // namespace velmarine_utilities
