#include "engine/Installer.h"

#include "engine/MessageThreadParking.h"
#include "state/DownloadStatus.h"

#include <unistd.h>

using velmarine_utilities::DownloadsState;

namespace
{
constexpr const char* installDialogText
    = "In order to install the Download Manager, you will need to quit and manually complete the install.\r\n\r\n"
      "Press \"OK\" to do this now or \"Cancel\" to install later from XYZ";

// What an install acts on once it has run: kept on the message thread while the installer runs.
struct InstallTarget
{
    std::shared_ptr<DownloadsState> state;
    juce::ValueTree product, download;
};

// The runner silent installs share; it lives while an install task or its message holds it.
struct InstallRunner
{
    MessageThreadParking<InstallTarget> targets;
    velmarine_utilities::TaskRunner runner { {} };
};

std::shared_ptr<InstallRunner> getInstallRunner()
{
    static velmarine_utilities::SharedWhileInUse<InstallRunner> shared;
    return shared.get();
}
} // namespace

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
    auto& runner = installRunner->runner;

    // The state and the trees stay on the message thread; the task carries their number.
    const auto number = installRunner->targets.park (
        { std::make_shared<DownloadsState> (state), std::move (product), std::move (download) });

    runner.addTask (
        [installRunner = std::move (installRunner), installer, number]() mutable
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
                [installRunner = std::move (installRunner), number, installed, launched]
                {
                    auto target = installRunner->targets.take (number);

                    if (! target.has_value())
                        return;

                    setDownloadStatus (target->download, installed ? DownloadStatus::installed : DownloadStatus::error);

                    if (installed)
                        target->state->markAsDownloaded (target->product);
                    else
                        target->download.setProperty (IDs::error,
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
