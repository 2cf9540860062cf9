/*
 * Shows the settings side panel: a title with a close toggle, the download location with a folder
 * chooser button, and two toggles. Each control is bound through a Value to a property of the
 * settings or VIEW tree that has a default, so controls and trees follow each other without
 * handlers, and clicking the close toggle flips the view's settingsVisible. The folder chooser
 * runs asynchronously and writes its answer straight into the settings tree. paint draws the
 * version at the bottom left, and resized lays the controls out on a grid of 26 px rows.
 */
#include "panels/SettingsPanel.h"

#include "ApplicationInfo.h"
#include "engine/DownloadFolders.h"
#include "look/IconPaths.h"
#include "state/AppColours.h"
#include "state/Identifiers.h"

using velmarine_utilities::ValueSourceWithDefault;

namespace
{
constexpr int closeButtonBorder = 8;
constexpr int titleHeight = 30;
constexpr int rowHeight = 26;
constexpr int chooseButtonWidth = 30;

juce::Value boundTo (juce::ValueTree tree, const juce::Identifier& property, const juce::var& defaultValue)
{
    // No undo manager; while the property is missing the Value reads the default.
    return juce::Value (new ValueSourceWithDefault (std::move (tree), property, nullptr, defaultValue));
}

/** A binding that writes only real changes: a label hands back the text it has just been given,
    which must not turn the default it shows into a stored setting. */
class ChangesOnlySource : public ValueSourceWithDefault
{
public:
    using ValueSourceWithDefault::ValueSourceWithDefault;

    void setValue (const juce::var& newValue) override
    {
        // getValue yields the default while the property is unset, so a label echoing the default
        // path writes nothing.
        if (newValue != getValue())
            ValueSourceWithDefault::setValue (newValue);
    }
};
} // namespace

SettingsPanel::SettingsPanel (const juce::ValueTree& settingsTree, const juce::ValueTree& viewStateTree)
    : settings (settingsTree)
    , viewState (viewStateTree)
    , titleLabel ({}, "Settings")
    , closeButton (getCrossIconPath(), closeButtonBorder)
    , downloadLocationProperty (juce::Value (new ChangesOnlySource (settings, IDs::downloadLocation, nullptr,
                                    defaultDownloadFolder().getFullPathName())),
          "Download location", -1, false, false)
    , chooseLocationButton ("...")
    , autoInstallToggle ("Install when download completes (auto install)")
    , notifyRevisionsToggle ("Notify me of revision updates (point releases)")
{
    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &closeButton, &downloadLocationProperty,
             &chooseLocationButton, &autoInstallToggle, &notifyRevisionsToggle })
        addAndMakeVisible (child);

    // The shown text replaces the constructor's, and the toggle stays bound to the install
    // property.
    autoInstallToggle.setButtonText ("Show download when completed");
    closeButton.setClickingTogglesState (true);

    // Defaults: settings hidden, install on, revision notices off.
    closeButton.getToggleStateValue().referTo (boundTo (viewState, IDs::settingsVisible, false));
    autoInstallToggle.getToggleStateValue().referTo (boundTo (settings, IDs::install, true));
    notifyRevisionsToggle.getToggleStateValue().referTo (boundTo (settings, IDs::notifyRevisions, false));

    chooseLocationButton.onClick = [this] { browseForDownloadLocation(); };

    chooseLocationButton.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    chooseLocationButton.setColour (juce::TextButton::textColourOffId, AppColours::lightBlue);
    chooseLocationButton.setColour (
        juce::TextButton::buttonColourId, AppColours::background.withMultipliedAlpha (0.5f));
    setCloseButtonColours();
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::browseForDownloadLocation()
{
    // While nothing is stored this is the default folder's path; an empty text starts the chooser
    // at the default location.
    const auto current = downloadLocationProperty.getValue().toString();
    chooser = std::make_unique<juce::FileChooser> (
        "Select directory", current.isNotEmpty() ? juce::File (current) : juce::File(), juce::String(), true, false);

    // The chooser is the panel's: deleting the panel closes it, and its answer is dropped.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
        [safePanel = juce::Component::SafePointer<SettingsPanel> (this)] (const juce::FileChooser& finished)
        {
            if (safePanel != nullptr)
            {
                safePanel->downloadLocationChosen (finished.getResult());
                // Dropped once its answer is used; starting another chooser earlier replaces and
                // deletes this one.
                safePanel->chooser = nullptr;
            }
        });
}

void SettingsPanel::downloadLocationChosen (const juce::File& folder)
{
    // A cancelled chooser gives an empty File, which leaves the setting as it was.
    if (folder != juce::File())
        settings.setProperty (IDs::downloadLocation, folder.getFullPathName(), nullptr);
}

void SettingsPanel::lookAndFeelChanged()
{
    setCloseButtonColours();
}

void SettingsPanel::setCloseButtonColours()
{
    // Normal, hover and pressed colours, each dimmer than the last.
    closeButton.setColours (AppColours::white70, AppColours::white70.withMultipliedAlpha (0.8f),
        AppColours::white70.withMultipliedAlpha (0.5f));
}

void SettingsPanel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::SidePanel::backgroundColour).contrasting (0.1f));

    auto versionStrip = getLocalBounds().reduced (4);
    versionStrip.removeFromLeft (juce::jmin (6, versionStrip.getWidth()));
    // The jmin guards keep the strip from going negative in a tiny panel; at full size it is 16 px
    // tall, 10 px from the left edge, with a font as tall as the strip.
    versionStrip = versionStrip.removeFromBottom (juce::jmin (16, versionStrip.getHeight()));

    g.setFont ((float) versionStrip.getHeight());
    g.setColour (AppColours::white70);
    g.drawText ("v" + ApplicationInfo::version, versionStrip, juce::Justification::centredLeft, true);
}

void SettingsPanel::resized()
{
    auto area = getLocalBounds().reduced (2);

    auto top = area.removeFromTop (juce::jmin (titleHeight, area.getHeight()));
    closeButton.setBounds (top.removeFromRight (juce::jmin (titleHeight, top.getWidth())));
    titleLabel.setBounds (top);
    // With the full 30 px title row, the font is 24 px and the close button is a 30 px square at
    // its right.
    titleLabel.setFont (juce::Font (0.8f * (float) top.getHeight()));

    area.removeFromTop (juce::jmin (4, area.getHeight()));

    using Track = juce::Grid::TrackInfo;
    juce::Grid grid;
    grid.templateColumns = { Track (juce::Grid::Fr (1)), Track (juce::Grid::Px (chooseButtonWidth)) };

    // Enough rows for the whole height, e.g. 11 for 300 px; only the first four hold controls.
    for (int row = 0; row < getHeight() / rowHeight; ++row)
        grid.templateRows.add (Track (juce::Grid::Px (rowHeight)));

    grid.columnGap = grid.rowGap = juce::Grid::Px (2);

    using Item = juce::GridItem;
    // Areas are 1-based (row, column) with exclusive ends: the revisions toggle spans both columns
    // of row 2, the install toggle rows 3 and 4.
    grid.items = {
        Item (downloadLocationProperty).withArea (1, 1),
        Item (chooseLocationButton).withArea (1, 2).withMargin (Item::Margin (0, 0, 1, -2)),
        Item (notifyRevisionsToggle).withArea (2, 1, 3, 3).withMargin (Item::Margin (3)),
        Item (autoInstallToggle).withArea (3, 1, 5, 3).withMargin (Item::Margin (3)),
    };

    grid.performLayout (area);
}
