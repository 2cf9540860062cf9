/*
 * Shows each handle of the downloader's task list as a reusable list-box row and keeps rows and
 * their DOWNLOAD trees in step. Task-list changes run updateRows, which appends new handles, drops
 * cancelled ones, and prunes and fills the cache of trees. Status and error changes reach the
 * matching row through the tree listener. Each row polls its own handle at 15 Hz until the task
 * ends, and buttons inside rows put off updateRows so that no row is deleted during its own click.
 */
#include "panels/DownloadList.h"

#include "look/IconPaths.h"
#include "panels/Download.h"
#include "state/AppColours.h"
#include "state/Identifiers.h"

using velmarine_utilities::TaskHandle;

namespace
{
constexpr int rowHeight = 40;
constexpr int rowButtonBorder = 4;
constexpr int cancelAllHeight = 28;
constexpr int emptyLabelHeight = 28;
} // namespace

DownloadList::DownloadList (velmarine_utilities::DownloadsState& stateToShow, Downloader& downloaderToFollow)
    : emptyLabel ({}, "Downloads")
    , cancelAllButton ("Cancel All")
    , state (stateToShow)
    , downloader (downloaderToFollow)
{
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
    list.setRowHeight (rowHeight);
    list.setModel (this);

    emptyLabel.setJustificationType (juce::Justification::centred);
    cancelAllButton.onClick = [this] { cancelAll(); };

    downloader.taskList.addChangeListener (this);
    state.products.addListener (this);

    addAndMakeVisible (list);
    addAndMakeVisible (emptyLabel);
    addAndMakeVisible (cancelAllButton);
    lookAndFeelChanged();
}

DownloadList::~DownloadList()
{
    state.products.removeListener (this);
    downloader.taskList.removeChangeListener (this);
    // Detaches the model so the list box no longer calls back into this object while the rest of
    // it is destroyed.
    list.setModel (nullptr);
}

void DownloadList::lookAndFeelChanged()
{
    emptyLabel.setColour (juce::Label::textColourId, AppColours::white40);
    cancelAllButton.setColour (juce::TextButton::buttonColourId, AppColours::background.brighter (0.2f));
}

void DownloadList::resized()
{
    auto area = getLocalBounds();
    // With a height of 300, the button takes 272 to 300 less a 2-pixel border, the list takes 0 to
    // 272, and the label sits at y 122, centred over the list.
    cancelAllButton.setBounds (area.removeFromBottom (juce::jmin (cancelAllHeight, area.getHeight())).reduced (2));
    list.setBounds (area);
    emptyLabel.setBounds (
        area.getX(), area.getY() + (area.getHeight() - emptyLabelHeight) / 2, area.getWidth(), emptyLabelHeight);
}

int DownloadList::getNumRows()
{
    return (int) rows.size();
}

void DownloadList::paintListBoxItem (int, juce::Graphics&, int, int, bool) { }

juce::Component* DownloadList::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    // A row past the end, as after the list shrank, deletes any component passed in and gets none.
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
    {
        delete existing;
        return nullptr;
    }

    if (auto* row = dynamic_cast<DownloadRow*> (existing))
    {
        row->setTask (rows[(size_t) rowNumber]);
        return row;
    }

    delete existing;
    return new DownloadRow (*this, rows[(size_t) rowNumber]);
}

void DownloadList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateRows();
}

void DownloadList::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (! tree.hasType (IDs::DOWNLOAD) || (property != IDs::status && property != IDs::error))
        return;

    for (int rowNumber = 0; rowNumber < getNumRows(); ++rowNumber)
        if (auto* row = getRow (rowNumber); row != nullptr && getDownloadOf (row->task) == tree)
            row->update();
}

void DownloadList::updateRows()
{
    for (const auto& task : downloader.taskList.getTasks())
        if (std::find (rows.begin(), rows.end(), task) == rows.end())
            rows.push_back (task);

    // Runs after the additions, so a handle cancelled before it was ever shown gets no row.
    rows.erase (std::remove_if (rows.begin(), rows.end(), [] (const auto& task) { return task->cancelled.load(); }),
        rows.end());

    // Drops cached trees whose handles have left rows, so no key can outlive the handle at its
    // address.
    for (auto entry = downloads.begin(); entry != downloads.end();)
    {
        const auto shown = std::any_of (
            rows.begin(), rows.end(), [&entry] (const auto& task) { return task.get() == entry->first; });
        entry = shown ? std::next (entry) : downloads.erase (entry);
    }

    // Finds each new row's download while its product still holds it.
    for (const auto& task : rows)
        getDownloadOf (task);

    list.updateContent();
    list.repaint();
    emptyLabel.setVisible (getNumRows() == 0);
}

void DownloadList::updateRowsLater()
{
    juce::MessageManager::callAsync (
        [safeList = juce::Component::SafePointer<DownloadList> (this)]
        {
            if (safeList != nullptr)
                safeList->updateRows();
        });
}

void DownloadList::cancelAll()
{
    for (auto product : state.products)
    {
        const auto download = product.getChildWithName (IDs::DOWNLOAD);

        if (const auto task = Download::getTaskOf (download))
        {
            task->cancelled = true;
            product.removeChild (download, nullptr);
        }
    }

    // Downloads the products no longer hold (started again since) are stopped too.
    for (const auto& task : rows)
        task->cancelled = true;

    // Safe to run at once here, because the Cancel All button is not inside a row that this may
    // delete.
    updateRows();
}

juce::ValueTree DownloadList::getDownloadOf (const std::shared_ptr<TaskHandle>& task)
{
    // Kept only for the handles of rows, which keep them alive: a key is never a freed handle's.
    if (std::find (rows.begin(), rows.end(), task) == rows.end())
        return Download::findDownloadOf (state.products, task);

    // operator[] inserts an invalid tree on first use. An invalid entry is searched for again on
    // every call until some product holds the handle; from then on the stored tree is returned
    // even after no product holds it.
    auto& download = downloads[task.get()];

    if (! download.isValid())
        download = Download::findDownloadOf (state.products, task);

    return download;
}

DownloadList::DownloadRow* DownloadList::getRow (int rowNumber) const
{
    return dynamic_cast<DownloadRow*> (list.getComponentForRowNumber (rowNumber));
}

DownloadList::DownloadRow::DownloadRow (DownloadList& ownerList, std::shared_ptr<TaskHandle> taskToShow)
    : owner (ownerList)
    , task (std::move (taskToShow))
    , cancelButton (getCrossIconPath(), rowButtonBorder)
    , openButton (getOpenFileIconPath(), rowButtonBorder)
    , revealButton (getRevealFileIconPath(), rowButtonBorder)
    , timer (
          [this]
          {
              const auto running = task->isWorthWatching(); // before update's copy of the progress
              update();

              // The tick on which the task ends still runs update once, so the final progress and
              // status show before polling stops.
              if (! running)
                  timer.stopTimer();
          })
{
    nameLabel.setText (task->name, juce::dontSendNotification);

    cancelButton.onClick = [this]
    {
        // The row's own task stops even when its product has started a newer download since.
        task->cancelled = true;

        // Removes the DOWNLOAD tree only after this message; a row whose tree was never found just
        // stops its task.
        if (const auto download = findDownload(); download.isValid())
            Download (download).cancel();

        // Drops this row after the click has returned, since updateRows may delete the row that
        // owns this button.
        owner.updateRowsLater();
    };

    openButton.onClick = [this]
    {
        if (const auto download = findDownload(); download.isValid() && task->progress >= 1.0)
            Download (download).open();
    };

    revealButton.onClick = [this]
    {
        if (const auto download = findDownload(); download.isValid() && task->progress >= 1.0)
            Download (download).reveal();
    };

    timer.startTimerHz (15);

    for (auto* child : std::initializer_list<juce::Component*> {
             &nameLabel, &statusLabel, &progressBar, &cancelButton, &openButton, &revealButton })
        addAndMakeVisible (child);

    lookAndFeelChanged();
}

DownloadList::DownloadRow::~DownloadRow()
{
    timer.stopTimer();
}

void DownloadList::DownloadRow::setTask (std::shared_ptr<TaskHandle> newTask)
{
    task = std::move (newTask);
    nameLabel.setText (task->name, juce::dontSendNotification);
    timer.startTimerHz (15);
}

void DownloadList::DownloadRow::update()
{
    const auto downloadTree = findDownload();

    if (! downloadTree.isValid())
        return;

    const Download download (downloadTree);
    // The progress bar holds a reference to this member and reads it by itself.
    progress = task->progress;
    progressBar.setColour (juce::ProgressBar::foregroundColourId, download.getProgressColour());
    statusLabel.setText (download.getStatusText(), juce::dontSendNotification);
}

juce::ValueTree DownloadList::DownloadRow::findDownload() const
{
    return owner.getDownloadOf (task);
}

void DownloadList::DownloadRow::lookAndFeelChanged()
{
    statusLabel.setColour (juce::Label::textColourId, AppColours::white70);

    for (auto* button : { &cancelButton, &openButton, &revealButton })
        button->setColours (AppColours::white70, AppColours::white70.withMultipliedAlpha (0.8f),
            AppColours::white70.withMultipliedAlpha (0.5f));
}

void DownloadList::DownloadRow::resized()
{
    // In a 40-pixel row, the border leaves 38 pixels and the bar takes 2 at the bottom, leaving
    // 35. The buttons are then 17-pixel squares along the top right, with cancel outermost; the
    // name gets 18 pixels and the status the last 17.
    auto area = getLocalBounds().reduced (1);
    auto barStrip = area.removeFromBottom (juce::jmin (3, area.getHeight()));
    barStrip.removeFromTop (juce::jmin (1, barStrip.getHeight()));
    progressBar.setBounds (barStrip);

    const auto side = area.getHeight() / 2;
    auto buttonStrip = area.withHeight (side);

    for (auto* button : { &cancelButton, &revealButton, &openButton })
        button->setBounds (buttonStrip.removeFromRight (side));

    area.setRight (buttonStrip.getRight());
    nameLabel.setBounds (area.removeFromTop (area.getHeight() - side));
    statusLabel.setBounds (area);
}
