#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The settings the customer changes: the download folder (chosen with "...") and two options,
    every control bound directly to its property of the settings tree, so each change is saved at
    once. The close cross is bound to the view state's `settingsVisible`. The container builds
    one and shows it in its overlay while `settingsVisible` is true; message thread only. */
class SettingsPanel : public juce::Component
{
public:
    /** The settings tree of the shared download state and the VIEW tree; both are shared. */
    SettingsPanel (const juce::ValueTree& settings, const juce::ValueTree& viewState);
    ~SettingsPanel() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Opens the folder chooser without blocking; the chosen folder becomes the download location.
        The chooser belongs to the panel and goes with it. */
    void browseForDownloadLocation();

    /** What the chooser reports: a folder becomes the download location; an empty File (the
        chooser was cancelled) changes nothing. */
    void downloadLocationChosen (const juce::File& folder);

    /** True while the folder chooser is open. */
    bool isChoosingDownloadLocation() const noexcept { return chooser != nullptr; }

    juce::ValueTree settings, viewState;

    juce::Label titleLabel;
    velmarine_utilities::EmptyShapeButton closeButton;
    juce::TextPropertyComponent downloadLocationProperty;
    juce::TextButton chooseLocationButton;
    juce::ToggleButton autoInstallToggle, notifyRevisionsToggle;

private:
    void setCloseButtonColours();

    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};
