/*
 * Switches the window between the library's sign-in panel and the panel container. The panel calls
 * stateChanged on each change, and the first downloads state it yields becomes a shared, sorted
 * state, a container and the command-line queue's target. Log-out runs at once, or asks first
 * while downloads are under way. It then cancels every task before performLogOut deletes the
 * container and detaches the queue.
 */
#include "MainContentComponent.h"

#include "CommandLineQueue.h"
#include "OwnerPermissions.h"
#include "StartupTrace.h"
#include "engine/ProductDownloads.h"
#include "panels/ProductsList.h"

namespace
{
// The first login page among the panel's children decides; false when the panel has none.
bool isLoginFormWaiting (const velmarine_utilities::DownloadManager& panel)
{
    for (auto* child : panel.getChildren())
        if (auto* page = dynamic_cast<const velmarine_utilities::DownloadManager::LoginPage*> (child))
            return page->isShowing() && ! page->isOverlayShown();

    return false;
}
} // namespace

MainContentComponent::MainContentComponent()
    : downloadManager (velmarine_utilities::DownloadManager::Mode::downloadsList, getSettingsFile(), {},
        [this] { stateChanged(); }, {})
{
    const auto settingsFile = getSettingsFile();
    // makeWritableByOwner returns false for a missing file, so a first start without settings
    // changes nothing here.
    makeWritableByOwner (settingsFile);
    makeWritableByOwner (settingsFile.getParentDirectory());

    addAndMakeVisible (downloadManager);
    downloadManager.attemptLogin();
    setSize (defaultWidth, defaultHeight);
}

MainContentComponent::~MainContentComponent() = default;

juce::File MainContentComponent::getSettingsFile()
{
    return velmarine_utilities::GlobalSettings::getUserAppDataFile ("Velmarine", "VelmarineDownloads.xml");
}

void MainContentComponent::stateChanged()
{
    // The panel's status is not asked for here: its internet check would hold up the window.
    const auto downloadsState = downloadManager.createDownloadsState();

    // Once the container exists, later changes take the else branch; resized then hides the panel
    // again, since the container is set.
    if (container == nullptr && downloadsState != nullptr)
    {
        state = std::make_shared<DownloadStateAndDownloader> (*downloadsState);

        sortProductsByName (state->downloadsState.products);

        container = std::make_unique<DownloadManagerContainer> (state, viewState);
        addAndMakeVisible (*container);
        CommandLineQueue::getInstance()->setTarget (state);
    }
    else
    {
        addAndMakeVisible (downloadManager);
    }

    resized();
}

void MainContentComponent::traceScreen() const
{
    if (! StartupTrace::isEnabled())
        return;

    const auto settingsShown = container != nullptr && (bool) viewState[IDs::settingsVisible];
    StartupTrace::show (StartupTrace::loginForm, isLoginFormWaiting (downloadManager) ? "shown" : "hidden");
    StartupTrace::show (StartupTrace::settings, settingsShown ? "shown" : "hidden");
}

bool MainContentComponent::hasActiveDownloads() const
{
    // Not the task list: a failed download's handle stays in it.
    return state != nullptr && isAnyDownloadUnderWay (state->downloadsState.products);
}

void MainContentComponent::logOut (AfterLogOut then)
{
    if (container == nullptr)
        return;

    if (! hasActiveDownloads())
    {
        performLogOut (then);
        return;
    }

    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle (stopDownloadsTitle)
                             .withMessage (stopDownloadsMessage)
                             .withButton (stopDownloadsButton)
                             .withButton (keepDownloadingButton)
                             .withAssociatedComponent (this);

    juce::AlertWindow::showAsync (options,
        [safeThis = juce::WeakReference<MainContentComponent> (this), then] (int result)
        {
            // 1 is the first button, Stop Downloads; the weak reference drops the answer if the
            // content was deleted meanwhile.
            if (safeThis == nullptr || result != 1)
                return;

            // Each task is flagged cancelled before the log-out, so the signed-out account's
            // downloads stop.
            for (const auto& task : safeThis->state->downloader.taskList.getTasks())
                task->cancelled = true;

            safeThis->performLogOut (then);
        });
}

void MainContentComponent::performLogOut (AfterLogOut then)
{
    downloadManager.logout();
    container.reset();

    // Command lines that come now wait for the next sign-in, not run for the account signed out.
    CommandLineQueue::getInstance()->setTarget (nullptr);

    if (then == AfterLogOut::attemptLogin)
        downloadManager.attemptLogin();
}

void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    StartupTrace::mark (StartupTrace::windowPainted);
    traceScreen();
}

void MainContentComponent::resized()
{
    const auto r = getLocalBounds();

    if (container != nullptr)
    {
        // Hidden, not removed, and it still gets the bounds below.
        downloadManager.setVisible (false);
        container->setBounds (r);
    }

    downloadManager.setBounds (r);
}
