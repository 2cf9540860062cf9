/*
 * Draws and drives one product's row from its PRODUCT tree, which the row listens to for its whole
 * life. The versions, the expanded flag, the picture and any DOWNLOAD child all live in that tree,
 * so each change re-derives the label, layout, image or progress strip and action button from it.
 * The picture comes from the tree, then the disk cache, then a fetch whose result goes back into
 * the tree. Menu actions check that row and product still exist before they write to the download
 * state.
 */
#include "panels/ProductItemComponent.h"

#include "engine/ProductDownloads.h"
#include "state/DownloadStatus.h"
#include "panels/HiddenProductValueSource.h"
#include "state/AppColours.h"
#include "state/Identifiers.h"
#include "state/SharedPtrWrapper.h"

using velmarine_utilities::DownloadsState;
using Row = ProductsList::ProductItemComponent;

namespace
{
constexpr int openEyeGlyph = 0xf06e;
constexpr int crossedEyeGlyph = 0xf070;
constexpr int placeholderSize = 150;

juce::Image getStoredImage (const juce::ValueTree& product)
{
    // The tree holds the picture as a shared pointer wrapped in a var; a missing property gives an
    // invalid image.
    if (const auto image = SharedPtrWrapper<juce::Image>::fromVar (product[IDs::image]); image != nullptr)
        return *image;

    return {};
}

void storeImage (juce::ValueTree product, const juce::Image& image)
{
    // Rows that listen to the product take the picture from this property when it changes.
    product.setProperty (
        IDs::image, SharedPtrWrapper<juce::Image>::toVar (std::make_shared<juce::Image> (image)), nullptr);
}

void drawPlaceholder (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour background)
{
    g.setColour (background.contrasting (0.4f));
    g.fillRect (area);
    g.setColour (background.contrasting (0.1f));

    const auto& icon = Row::getPlaceholderIcon();

    // The icon sits 4 pixels inside the square and is skipped when that leaves nothing, as for an
    // area 8 pixels or narrower.
    if (const auto iconArea = area.reduced (4.0f); ! iconArea.isEmpty())
        g.fillPath (icon, icon.getTransformToScaleToFit (iconArea, true, juce::Justification::centred));
}

// The picture of a product whose picture could not be fetched; kept in memory only.
juce::Image makePlaceholderImage()
{
    // The pixels are not cleared at creation; drawPlaceholder fills the whole 150-pixel square
    // first, so none stays undefined.
    juce::Image image (juce::Image::RGB, placeholderSize, placeholderSize, false);
    juce::Graphics g (image);
    drawPlaceholder (g, image.getBounds().toFloat(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::SidePanel::backgroundColour));
    return image;
}

// Whether a callback that runs after a menu closed may still act on the row's product.
bool rowAndProductStillExist (const juce::Component::SafePointer<Row>& row, const juce::ValueTree& product)
{
    // A SafePointer reads null once the row is deleted, and a product removed from its list has no
    // parent, so either one makes the callback do nothing.
    return row != nullptr && product.getParent().isValid();
}
} // namespace

//==============================================================================
Row::ProductItemComponent (const juce::ValueTree& productToShow, DownloadsState& state, Downloader& downloaderToUse,
    const juce::ValueTree& viewStateToUse)
    : product (productToShow)
    , viewState (viewStateToUse)
    , downloadsState (state)
    , downloader (downloaderToUse)
    , imageDownloader (ImageDownloader::getShared())
    , hideButton (velmarine_utilities::FontAwesome::getIconPath (openEyeGlyph),
          velmarine_utilities::FontAwesome::getIconPath (crossedEyeGlyph))
{
    for (auto* child : std::initializer_list<juce::Component*> {
             &imageComponent, &nameLabel, &hideButton, &sizeLabel, &versionLabel, &descriptionLabel, &actionButton })
        addAndMakeVisible (child);

    nameLabel.setMinimumHorizontalScale (1.0f);
    nameLabel.setText (getProductDisplayName (product), juce::dontSendNotification);

    sizeLabel.setMinimumHorizontalScale (1.0f);

    // The size shows only for a positive byte count; otherwise the label stays empty.
    if (const auto bytes = DownloadsState::getSizeInBytes (product); bytes > 0)
        sizeLabel.setText (juce::File::descriptionOfSizeInBytes (bytes), juce::dontSendNotification);

    hideButton.setBorderSize (10);
    // The Value takes ownership of the new source, which ties the eye toggle to this product's
    // entry in the VIEW tree's hidden list.
    hideButton.getToggleStateValue().referTo (
        juce::Value (new HiddenProductValueSource (viewState, product[IDs::id].toString())));

    // Firing on mouse down lets showDownloadMenu still see the right button held, so it can choose
    // the menu over an immediate download.
    actionButton.setTriggeredOnMouseDown (true);
    actionButton.onClick = [this] { showDownloadMenu(); };

    // Hover changes the layout: the labels underline and the hide button appears, so entering and
    // leaving run resized again.
    versionMouseListener.onMouseEnter = [this] (const juce::MouseEvent&) { resized(); };
    versionMouseListener.onMouseExit = [this] (const juce::MouseEvent&) { resized(); };
    versionMouseListener.onMouseUp = [this] (const juce::MouseEvent&) { showVersionMenu(); };
    versionLabel.addMouseListener (&versionMouseListener, false);
    versionLabel.setJustificationType (juce::Justification::centred);

    rowMouseListener.onMouseEnter = [this] (const juce::MouseEvent&) { resized(); };
    rowMouseListener.onMouseExit = [this] (const juce::MouseEvent&) { resized(); };
    // true makes hover over any child count as hover over the row.
    addMouseListener (&rowMouseListener, true);

    descriptionLabel.setJustificationType (juce::Justification::topLeft);
    descriptionLabel.setText (product[IDs::description].toString(), juce::dontSendNotification);
    descriptionLabel.setMinimumHorizontalScale (1.0f);

    // Only a product with a description can be expanded. Clicking the name flips the expanded
    // property, and the change to that property lays the row out again.
    if (descriptionLabel.getText().isNotEmpty())
    {
        nameMouseListener.onMouseEnter = [this] (const juce::MouseEvent&) { resized(); };
        nameMouseListener.onMouseExit = [this] (const juce::MouseEvent&) { resized(); };
        nameMouseListener.onMouseUp = [this] (const juce::MouseEvent&)
        { product.setProperty (IDs::expanded, ! (bool) product[IDs::expanded], nullptr); };
        nameLabel.addMouseListener (&nameMouseListener, false);
    }

    imageComponent.setBufferedToImage (true);
    applyColours();
    updateVersionLabel();
    updateDownloadState();
    getImageFromCacheOrStartDownload();
    // The listener is added last, after the first labels, strip and picture are in place.
    product.addListener (this);
}

Row::~ProductItemComponent()
{
    product.removeListener (this);
    removeMouseListener (&rowMouseListener);
    versionLabel.removeMouseListener (&versionMouseListener);
    nameLabel.removeMouseListener (&nameMouseListener);
}

Row::ActionButtonState Row::getActionButtonState (const juce::ValueTree& productToShow)
{
    // With no DOWNLOAD child the child tree is invalid and the status is an empty string, so the
    // checks fall through to the version cases.
    const auto download = productToShow.getChildWithName (IDs::DOWNLOAD);
    const auto status = download[IDs::status].toString();

    if (isDownloadUnderWay (download))
        return { status == DownloadStatus::installing ? "Installing..." : "Downloading", false };

    // A download that a rule handled stays shown; one that failed or that no rule handled can be
    // started again.
    if (status == DownloadStatus::downloaded)
        return { "Downloaded", false };

    if (status == DownloadStatus::installed)
        return { "Installed", false };

    // Nothing recorded as downloaded gives Install; a recorded version for which isUpdateAvailable
    // holds gives Update; otherwise Reinstall. All three can be clicked.
    const auto versions = DownloadsState::getVersions (productToShow);

    if (versions.downloadedVersion.isEmpty())
        return { "Install", true };

    return { DownloadsState::isUpdateAvailable (versions) ? "Update" : "Reinstall", true };
}

Row::VersionLabelState Row::getVersionLabelState (const juce::ValueTree& productToShow, juce::Colour dimmed)
{
    // Shows the offered version in green when nothing is recorded as downloaded, and the recorded
    // version dimmed when no update is available. Otherwise it shows the offered version in
    // orange, or dimmed once that update is ignored.
    const auto versions = DownloadsState::getVersions (productToShow);

    if (versions.downloadedVersion.isEmpty())
        return { versions.version, AppColours::green };

    if (! DownloadsState::isUpdateAvailable (versions))
        return { versions.downloadedVersion, dimmed };

    return { versions.version, DownloadsState::isUpdateIgnored (versions) ? dimmed : AppColours::orange };
}

void Row::updateDownloadState()
{
    // Three cases. No DOWNLOAD child removes the strip. A new child, or one different from the
    // strip's, builds a fresh strip that polls its task again and is placed at once. The same
    // child only refreshes the strip.
    if (const auto download = product.getChildWithName (IDs::DOWNLOAD); ! download.isValid())
    {
        progressComponent.reset();
    }
    else if (progressComponent == nullptr || progressComponent->download.tree != download)
    {
        progressComponent = std::make_unique<DownloadProgressComponent> (download);
        addAndMakeVisible (*progressComponent);
        resized();
    }
    else
    {
        // The strip stops following its task once the transfer ends; later changes come from here.
        progressComponent->update();
    }

    // The action button is refreshed in every case, since a status change can change its text and
    // whether it can be clicked.
    const auto state = getActionButtonState (product);
    actionButton.setEnabled (state.enabled);
    actionButton.setButtonText (state.text);
}

void Row::updateVersionLabel()
{
    const auto state = getVersionLabelState (product, getDimmedTextColour());
    versionLabel.setText (state.text, juce::dontSendNotification);
    versionLabel.setColour (juce::Label::textColourId, state.colour);
}

juce::Colour Row::getDimmedTextColour() const
{
    return findColour (juce::Label::textColourId).withMultipliedAlpha (0.6f);
}

void Row::showVersionMenu()
{
    createVersionMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

juce::PopupMenu Row::createVersionMenu()
{
    juce::PopupMenu menu;
    // The items capture a SafePointer and a copy of the tree handle, not this, because they run
    // after the asynchronous menu closes.
    const juce::Component::SafePointer<Row> row (this);
    const auto productToMark = product;

    menu.addItem ("I already have this version",
        [row, productToMark]
        {
            if (rowAndProductStillExist (row, productToMark))
                row->downloadsState.markAsDownloaded (productToMark);
        });
    menu.addItem ("Don't notify me about this version again",
        [row, productToMark]
        {
            if (rowAndProductStillExist (row, productToMark))
                row->downloadsState.markAsIgnored (productToMark);
        });

    return menu;
}

void Row::showDownloadMenu()
{
    // A right click offers downloading in the app or in the browser; any other click starts the
    // download at once.
    if (juce::ModifierKeys::currentModifiers.isRightButtonDown())
        createDownloadMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
    else
        startDownload (this, product);
}

juce::PopupMenu Row::createDownloadMenu()
{
    juce::PopupMenu menu;
    const juce::Component::SafePointer<Row> row (this);
    const auto productToDownload = product;

    menu.addItem ("Download now", [row, productToDownload] { startDownload (row, productToDownload); });
    // The browser item needs no row, so it captures only the product and still works after the row
    // has gone.
    menu.addItem ("Download via web browser",
        [productToDownload]
        { velmarine_utilities::openWithDesktop (DownloadsState::getDownloadURL (productToDownload)); });
    return menu;
}

void Row::startDownload (const juce::Component::SafePointer<ProductItemComponent>& row, const juce::ValueTree& product)
{
    // Works through the row it is given, not this, so a menu item can call it when the row may
    // already be deleted.
    if (! rowAndProductStillExist (row, product))
        return;

    const auto result = downloadProduct (row->downloader, row->downloadsState, product);

    if (result.failed())
        juce::AlertWindow::showMessageBoxAsync (
            juce::MessageBoxIconType::WarningIcon, "Unable to Download", result.getErrorMessage());
}

void Row::getImageFromCacheOrStartDownload()
{
    const auto id = product[IDs::id].toString();

    // Picture sources, in order: the product tree, shared by every row of the product; the disk
    // cache, whose hit is also stored in the tree; then a fetch.
    if (const auto stored = getStoredImage (product); stored.isValid())
    {
        imageComponent.setImage (stored);
        return;
    }

    if (const auto cached = loadImageFromCache (id); cached.isValid())
    {
        storeImage (product, cached);
        imageComponent.setImage (cached);
        return;
    }

    // The fetch's result goes to the product tree, never to the row: it arrives as well after the
    // row has gone, and any row showing the product then picks it up. The callback runs on the
    // image runner's thread, so it carries only the identifier and the picture; the tree is found
    // again on the message thread, through the download state as long as that still exists.
    imageTask = downloadImageFromURL (imageDownloader->runner, product,
        [state = juce::WeakReference<DownloadsState> (&downloadsState), id] (juce::Image image)
        {
            juce::MessageManager::callAsync (
                [state, id, image]
                {
                    if (state.get() == nullptr)
                        return;

                    const auto productToFill = state->getProduct (id);

                    if (! productToFill.isValid())
                        return;

                    // A failed fetch stores the placeholder in the tree but not on disk, so rows
                    // built later for the product find a stored picture and do not fetch again.
                    if (! image.isValid())
                    {
                        storeImage (productToFill, makePlaceholderImage());
                        return;
                    }

                    // A good picture goes to the disk cache for later runs and to the tree for the
                    // current rows.
                    saveImageToCache (id, image);
                    storeImage (productToFill, image);
                });
        });
}

const juce::Path& Row::getPlaceholderIcon()
{
    static const juce::Path icon = []
    {
        // Sizes are in a 96-unit square centred on 48. The tips reach 39 from the centre and the
        // roots 31, leaving a 9-unit ring of disc outside the teeth, and the hub spans 36 to 60.
        constexpr float centre = 48.0f, tipRadius = 39.0f, rootRadius = 31.0f, hubRadius = 12.0f;
        constexpr int teeth = 8;
        constexpr float tipHalfAngle = 0.186f, rootHalfAngle = 0.25f;

        juce::Path path;
        path.addEllipse (0.0f, 0.0f, 96.0f, 96.0f);

        // The cog runs against the disc's direction, so that with the non-zero rule it is cut out;
        // its hub runs with it and is filled again.
        const auto pointAt = [] (float radius, float angle)
        { return juce::Point<float> (centre + radius * std::sin (angle), centre - radius * std::cos (angle)); };

        juce::Array<juce::Point<float>> outline;

        for (int tooth = 0; tooth < teeth; ++tooth)
        {
            // Tooth n sits at minus n eighths of a turn: 0, -45, -90 degrees and so on. Its tips
            // span 0.186 radians on each side, about 10.7 degrees, and its roots 0.25, about 14.3,
            // so each tooth narrows outward.
            const auto angle = -juce::MathConstants<float>::twoPi * (float) tooth / (float) teeth;
            // Four corners per tooth, root, tip, tip, root, make 32 in all, walked as one closed
            // outline.
            outline.addArray ({ pointAt (rootRadius, angle + rootHalfAngle), pointAt (tipRadius, angle + tipHalfAngle),
                pointAt (tipRadius, angle - tipHalfAngle), pointAt (rootRadius, angle - rootHalfAngle) });
        }

        path.startNewSubPath (outline.getFirst());

        for (const auto& corner : outline)
            path.lineTo (corner);

        path.closeSubPath();
        path.addEllipse (centre - hubRadius, centre - hubRadius, hubRadius * 2.0f, hubRadius * 2.0f);
        path.setUsingNonZeroWinding (true);
        return path;
    }();

    return icon;
}

void Row::applyColours()
{
    descriptionLabel.setColour (juce::Label::textColourId, AppColours::white70);
    sizeLabel.setColour (juce::Label::textColourId, getDimmedTextColour());

    const auto normal = AppColours::white70;
    // The on and off colours are the same, so the toggle's state shows only in which eye icon is
    // drawn.
    hideButton.setColours (normal, normal.withMultipliedAlpha (0.8f), normal.withMultipliedAlpha (0.5f));
    hideButton.setOnColours (normal, normal.withMultipliedAlpha (0.8f), normal.withMultipliedAlpha (0.5f));
    hideButton.shouldUseOnColours (true);
}

void Row::lookAndFeelChanged()
{
    applyColours();
}

void Row::paint (juce::Graphics& g)
{
    // Until a picture arrives, the placeholder is painted into the image component's slot, behind
    // it.
    if (! imageComponent.getImage().isValid())
        drawPlaceholder (g, imageComponent.getBounds().toFloat(), findColour (juce::SidePanel::backgroundColour));
}

void Row::resized()
{
    auto area = getLocalBounds().reduced (2);
    const auto x0 = area.getX();
    const auto y0 = area.getY();

    // The strip takes the bottom 20 pixels first, so everything else centres on the height left
    // above it.
    if (progressComponent != nullptr)
        progressComponent->setBounds (area.removeFromBottom (juce::jmin (20, area.getHeight())));

    const auto underlined = [] (float height, bool shouldUnderline)
    { return juce::Font (height, shouldUnderline ? juce::Font::underlined : juce::Font::plain); };

    const auto height = area.getHeight();
    const auto imageColumn = area.removeFromLeft (juce::jmin (36, area.getWidth()));
    imageComponent.setBounds (x0, y0, imageColumn.getWidth(), juce::jmin (36, height));

    const auto buttonColumn = area.removeFromRight (juce::jmin (76, area.getWidth()));
    // Example: a 600 by 44 row with no strip gives a 596 by 40 area at (2, 2). The picture is 36
    // square at the top left, and the 72 by 22 button sits at y 11 in a 76-wide right column. That
    // leaves a 484-wide, 36-high top line for the labels.
    actionButton.setBounds (buttonColumn.getX() + (buttonColumn.getWidth() - 72) / 2, y0 + (height - 22) / 2, 72, 22);

    const auto lineHeight = juce::jmin (36, height);
    const auto middle = area;
    auto topLine = area.withHeight (lineHeight);

    versionLabel.setFont (underlined (14.0f, versionLabel.isMouseOverOrDragging (false)));
    // Each width is the sample text plus 20 pixels, capped by what is left of the line. They are
    // taken from the right: version, size, then the hide button when shown, and the name gets the
    // rest.
    versionLabel.setBounds (topLine.removeFromRight (
        juce::jmin (versionLabel.getFont().getStringWidth ("10.10.10") + 20, topLine.getWidth())));

    sizeLabel.setFont (juce::Font (14.0f));
    sizeLabel.setBounds (topLine.removeFromRight (
        juce::jmin (sizeLabel.getFont().getStringWidth ("100.0 MB") + 20, topLine.getWidth())));

    // isMouseOver (true) includes the row's children, so the button stays while the pointer is
    // over any part of the row.
    hideButton.setVisible (isMouseOver (true));

    if (hideButton.isVisible())
        hideButton.setBounds (topLine.removeFromRight (juce::jmin (lineHeight, topLine.getWidth())));

    nameLabel.setFont (underlined (16.0f, nameLabel.isMouseOverOrDragging (false)));
    nameLabel.setBounds (topLine);

    descriptionLabel.setFont (juce::Font (13.0f));
    descriptionLabel.setVisible ((bool) product[IDs::expanded]);

    if (descriptionLabel.isVisible())
        descriptionLabel.setBounds (middle.getX(), y0 + lineHeight, middle.getWidth(), height - lineHeight);
}

void Row::treeLayoutChanged()
{
    // Tells the enclosing TreeView that its items changed, so it lays them out again after the
    // strip or description appears or goes. It does nothing outside a tree view.
    if (auto* view = findParentComponentOfClass<juce::TreeView>())
        if (auto* root = view->getRootItem())
            root->treeHasChanged();
}

void Row::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // The listener also hears additions deeper inside the product, so only a DOWNLOAD directly
    // under it counts.
    if (parent == product && child.hasType (IDs::DOWNLOAD))
    {
        updateDownloadState();
        treeLayoutChanged();
    }
}

void Row::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // A removal runs the same path: the child is already gone, so updateDownloadState finds no
    // DOWNLOAD and drops the strip.
    valueTreeChildAdded (parent, child);
}

void Row::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == product)
    {
        // Any property change on the product refreshes the version label, so whichever property
        // the versions come from is always reflected.
        updateVersionLabel();

        if (property == IDs::expanded)
        {
            resized();
            treeLayoutChanged();
        }
        else if (property == IDs::image)
        {
            if (const auto image = getStoredImage (product); image.isValid())
            {
                imageComponent.setImage (image);
                repaint();
            }
        }

        return;
    }

    // Status and error changes inside the product's DOWNLOAD child refresh the strip and the
    // action button.
    if (tree.isAChildOf (product) && (property == IDs::status || property == IDs::error))
        updateDownloadState();
}
