#include "engine/FinishedDownloads.h"

#include "ApplicationInfo.h"
#include "engine/DownloadBehaviour.h"
#include "state/Identifiers.h"
#include "engine/ProductDownloads.h"

#include <unistd.h>

using velmarine_utilities::DownloadsState;

namespace
{
using Rule = DownloadBehaviour::ExtensionRule;

constexpr const char* installDialogText
    = "In order to install the Download Manager, you will need to quit and manually complete the install.\r\n\r\n"
      "Press \"OK\" to do this now or \"Cancel\" to install later from XYZ";

// Moves a content file into its folder, copying when it cannot be moved. False when neither worked.
bool moveContentFile (const juce::File& file, const juce::File& target)
{
    if (file.moveFileTo (target))
        return true;

    if (! file.copyFileTo (target))
        return false;

    file.deleteFile();
    return true;
}

void applyDownloadRules (
    DownloadsState& state, juce::ValueTree product, juce::ValueTree download, const juce::File& file)
{
    auto& rules = DownloadBehaviour::getInstance();

    if (const auto folder = rules.getContentDestination (file); folder != juce::File())
    {
        const auto target = folder.getChildFile (file.getFileName());

        if (! moveContentFile (file, target))
        {
            download.setProperty (IDs::error, DownloadErrors::moveFailed, nullptr);
            return;
        }

        if (target.existsAsFile())
            download.setProperty (IDs::file, target.getFullPathName(), nullptr);

        setDownloadStatus (download, DownloadStatus::downloaded);
        state.markAsDownloaded (product);
        return;
    }

    if (rules.matches (Rule::run, file))
    {
        if (startFile (file))
        {
            setDownloadStatus (download, DownloadStatus::installed);
            state.markAsDownloaded (product);
        }

        return;
    }

    if (rules.matches (Rule::reveal, file))
    {
        velmarine_utilities::revealWithDesktop (file);
        setDownloadStatus (download, DownloadStatus::installed);
        state.markAsDownloaded (product);
    }
}

// The runner silent installs share; it lives while an install task or its message holds it.
struct InstallRunner
{
    velmarine_utilities::TaskRunner runner { {} };
};

std::shared_ptr<InstallRunner> getInstallRunner()
{
    static velmarine_utilities::SharedWhileInUse<InstallRunner> shared;
    return shared.get();
}
} // namespace

std::function<void (bool)> getDownloadCompletedCallback (
    Downloader& downloader, DownloadsState& state, juce::ValueTree product, juce::ValueTree download)
{
    return
        [owner = juce::WeakReference<Downloader> (&downloader), statePointer = &state, product, download] (bool success)
    {
        juce::MessageManager::callAsync (
            [owner, statePointer, product, download, success]
            {
                // The state lives beside the downloader: both are gone once the weak reference is.
                if (owner.get() != nullptr)
                    handleDownloadCompleted (*statePointer, product, download, success);
            });
    };
}

void handleDownloadCompleted (DownloadsState& state, juce::ValueTree product, juce::ValueTree download, bool success)
{
    // A cancelled download has lost its child, a replaced one has a newer one: nothing to do then.
    if (! product.isValid() || download.getParent() != product)
        return;

    if (! success)
        download.setProperty (IDs::error, DownloadErrors::downloadFailed, nullptr);
    else if (const juce::File file (download[IDs::file].toString());
             product[IDs::id].toString() == ApplicationInfo::productID)
        showDownloadManagerInstallDialog (file);
    else
        applyDownloadRules (state, product, download, file);

    // The download has ended whatever became of it; those showing it look again, also when its
    // status stays "downloading".
    download.sendPropertyChangeMessage (IDs::status);
}

void showDownloadManagerInstallDialog (const juce::File& installer)
{
    const auto message = juce::String (installDialogText).replace ("XYZ", installer.getFullPathName().quoted());

    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Update Download Manager?", message, {},
        {}, nullptr,
        juce::ModalCallbackFunction::create (
            [installer] (int result)
            {
                if (result != 1)
                    return;

                openFileOrReveal (installer);
                juce::JUCEApplicationBase::quit();
            }));
}

void runInstallerSilentlyAsTask (DownloadsState& state, const juce::File& installer, juce::ValueTree product)
{
    auto download = product.getChildWithName (IDs::DOWNLOAD);
    setDownloadStatus (download, DownloadStatus::installing);

    auto installRunner = getInstallRunner();
    auto stateCopy = std::make_shared<DownloadsState> (state);
    auto& runner = installRunner->runner;

    runner.addTask (
        [installRunner = std::move (installRunner), stateCopy = std::move (stateCopy), installer, product,
            download]() mutable
        {
            // There is no silent installation on this platform: open the installer for a manual
            // one.
            const bool installed = false;
            const bool launched = startFile (installer);

            if (! launched)
                velmarine_utilities::revealWithDesktop (installer);

            // The message takes the runner over, so that the runner is never released on its own
            // thread.
            juce::MessageManager::callAsync (
                [installRunner = std::move (installRunner), stateCopy = std::move (stateCopy), product, download,
                    installed, launched]() mutable
                {
                    setDownloadStatus (download, installed ? DownloadStatus::installed : DownloadStatus::error);

                    if (installed)
                        stateCopy->markAsDownloaded (product);
                    else
                        download.setProperty (IDs::error,
                            launched ? DownloadErrors::installManually : DownloadErrors::installFailed, nullptr);
                });
        });
}

bool startFile (const juce::File& file)
{
    if (file.existsAsFile() && access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
        return velmarine_utilities::launchDetached ({ file.getFullPathName() });

    return velmarine_utilities::openWithDesktop (file);
}

bool openFileOrReveal (const juce::File& file)
{
    if (startFile (file))
        return false;

    velmarine_utilities::revealWithDesktop (file);
    return true;
}

juce::String installerPlatformText()
{
    return {};
}

bool installerPlatformFlag()
{
    return false;
}
