#pragma once

#include "panels/DownloadProgressComponent.h"
#include "panels/ProductsList.h"

/** The content of one product row: picture, name, version (coloured by whether it is installed
    and current), download size, the description while expanded, a hide toggle and one action
    button that installs, updates or reinstalls, or shows where the product's download stands.

    It follows its product tree live (versions, the DOWNLOAD child and its status, expanded, image)
    and keeps no state of its own: the tree view makes and deletes rows as they scroll in and out
    and as the list is rebuilt. Message thread only; every callback that may run after the row is
    gone (picture fetches, menu choices) checks first that the row and its product still exist.
    The download state and the downloader must outlive the row. */
class ProductsList::ProductItemComponent : public juce::Component,
                                           public velmarine_utilities::ValueTreePropertyChangeListener
{
public:
    /** The runner the rows fetch their pictures on, shared by every row and the list. */
    using ImageDownloader = ProductImageRunner;

    ProductItemComponent (const juce::ValueTree& product, velmarine_utilities::DownloadsState& downloadsState,
        Downloader& downloader, const juce::ValueTree& viewState);
    ~ProductItemComponent() override;

    /** Applies the action button rule to the product's download as it stands, and shows the
        download's progress strip while the product has a DOWNLOAD child. */
    void updateDownloadState();

    /** The version label's menu: "I already have this version" and "Don't notify me about this
        version again". */
    void showVersionMenu();

    /** The action button's handler: downloads at once, or with the right button offers to
        download now or in the web browser. */
    void showDownloadMenu();

    /** The menus, whose items may run after the menu closed: each does nothing once the row or its
        product is gone. */
    juce::PopupMenu createVersionMenu();
    juce::PopupMenu createDownloadMenu();

    /** Shows the product's picture from the product tree or the disk cache, or starts fetching it. */
    void getImageFromCacheOrStartDownload();

    /** The action button's text and whether it can be clicked, for the product as it stands. */
    struct ActionButtonState
    {
        juce::String text;
        bool enabled = true;
    };

    static ActionButtonState getActionButtonState (const juce::ValueTree& product);

    /** The version the row shows and its colour (dimmed is the colour of texts that need no
        attention). */
    struct VersionLabelState
    {
        juce::String text;
        juce::Colour colour;
    };

    static VersionLabelState getVersionLabelState (const juce::ValueTree& product, juce::Colour dimmed);

    /** The placeholder picture's outline: a disc with a cog cut out of it, in a 96 × 96 box. */
    static const juce::Path& getPlaceholderIcon();

    const juce::TextButton& getActionButton() const noexcept { return actionButton; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    juce::Button& getHideButton() noexcept { return hideButton; }
    const juce::ImageComponent& getImageComponent() const noexcept { return imageComponent; }
    DownloadProgressComponent* getProgressComponent() const noexcept { return progressComponent.get(); }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    static void startDownload (
        const juce::Component::SafePointer<ProductItemComponent>& row, const juce::ValueTree& product);
    void updateVersionLabel();
    void applyColours();
    void treeLayoutChanged();
    juce::Colour getDimmedTextColour() const;

    juce::ValueTree product;
    juce::ValueTree viewState;
    velmarine_utilities::DownloadsState& downloadsState;
    Downloader& downloader;
    std::shared_ptr<ImageDownloader> imageDownloader;
    juce::ImageComponent imageComponent;
    std::shared_ptr<velmarine_utilities::TaskHandle> imageTask;
    juce::Label nameLabel, sizeLabel, versionLabel, descriptionLabel;
    velmarine_utilities::ToggleShapeButton hideButton;
    juce::TextButton actionButton;
    std::unique_ptr<DownloadProgressComponent> progressComponent;
    velmarine_utilities::LambdaMouseListener nameMouseListener, versionMouseListener, rowMouseListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductItemComponent)
};
