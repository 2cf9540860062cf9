/*
 * Draws and runs the panel's product list. updateRows turns the state's product tree into a
 * sorted, filtered array of Row values, with a header before each status group, and the ListBox
 * reads that array through getNumRows, paintListBoxItem and refreshComponentForRow. Each product
 * row gets a RowComponent whose buttons follow its product's properties, while the list as a whole
 * rebuilds on each change the state broadcasts. Drawing and button texts come from the first
 * ancestor look and feel that implements LookAndFeelMethods; without one, the static defaults here
 * are used, and these also decide each row's version note.
 */
namespace velmarine_utilities
{
namespace
{
// Text colour of a highlighted version note in the default row.
constexpr juce::uint32 availableVersionColour = 0xff12b298;

// The first look and feel, from the component up to its top-level parent, that styles the list.
DownloadManager::LookAndFeelMethods* findListLookAndFeel (juce::Component& component)
{
    // Starts at the component itself, so a look and feel set on the list wins over one set on the
    // panel or window; null means the defaults are used.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* methods = dynamic_cast<DownloadManager::LookAndFeelMethods*> (&c->getLookAndFeel()))
            return methods;

    return nullptr;
}

// Titles for the statuses of Row::getStatus; status 0, a header, has no title.
juce::String getHeaderText (int status)
{
    switch (status)
    {
        case 1:
            return "Out of Date";
        case 2:
            return "Not Installed";
        case 3:
            return "Up to Date";
        default:
            return {};
    }
}

// Header and product rows share their separator line, font and text colour.
struct RowStyle
{
    // Draws the separator as a side effect and leaves the graphics set for text: at height 24 the
    // separator is 2, a 1-pixel line is drawn at y 23, the text height is 18 and the font is 16.8.
    RowStyle (juce::ListBox& listBox, juce::Graphics& g, int width, int height)
        : colour (listBox.findColour (juce::ListBox::textColourId))
        , separatorHeight (juce::jmin (height, 2))
        , textHeight (juce::jmax (0, height - separatorHeight - 4))
    {
        g.setColour (colour.withMultipliedAlpha (0.1f));
        g.drawRect (0, height - separatorHeight + 1, width, juce::jmax (0, separatorHeight - 1), 1);

        g.setFont (juce::Font ((float) height * 0.7f, juce::Font::plain));
        g.setColour (colour);
    }

    juce::Colour colour;
    int separatorHeight;
    int textHeight;
};

void drawHeaderRow (juce::ListBox& listBox, const juce::String& title, juce::Graphics& g, int width, int height)
{
    const RowStyle style (listBox, g, width, height);
    // The text box runs from y 2 down to just above the separator, bottom-centred.
    g.drawText (title, 4, 2, juce::jmax (0, width - 8), style.textHeight, juce::Justification::centredBottom, true);
}
} // namespace

//==============================================================================
int DownloadManager::DownloadsList::Row::getStatus() const
{
    // A header row has no product, and that is what status 0 means.
    if (! product.isValid())
        return 0;

    const auto versions = DownloadsState::getVersions (product);
    const auto downloaded = DownloadsState::getVersionNumber (versions.downloadedVersion);

    // A downloaded version number of 0 counts as not installed; otherwise a number below the
    // available one counts as out of date, and an equal or higher one as up to date.
    if (downloaded == 0)
        return 2;

    return downloaded < DownloadsState::getVersionNumber (versions.version) ? 1 : 3;
}

juce::String DownloadManager::DownloadsList::Row::getDisplayName() const
{
    // A header's title wins; product rows have none and show their name property.
    return title.isNotEmpty() ? title : product[DownloadIDs::name].toString();
}

//==============================================================================
void DownloadManager::LookAndFeelMethods::drawDefaultDownloadsListRow (juce::ListBox& listBox,
    const juce::ValueTree& products, int productIndex, juce::Graphics& g, int width, int height, bool)
{
    // productIndex indexes the products tree, not the list's rows; an out-of-range index gives an
    // invalid child, and nothing is drawn.
    const auto product = products.getChild (productIndex);

    if (! product.isValid())
        return;

    const RowStyle style (listBox, g, width, height);

    const auto name = product[DownloadIDs::name].toString();
    const auto availableWidth = juce::jmax (0, width - 8);
    // The name gets its measured width plus 4, capped at the row width less the margins, so the
    // version note starts right after it.
    const auto nameWidth
        = juce::jmin (availableWidth, juce::roundToInt (g.getCurrentFont().getStringWidthFloat (name)) + 4);
    g.drawText (name, 4, 2, nameWidth, style.textHeight, juce::Justification::bottomLeft, true);

    const auto note = getDefaultVersionNote (product);

    if (note.text.isEmpty())
        return;

    if (note.highlighted)
        g.setColour (juce::Colour (availableVersionColour));

    // The note uses 80% of the name's font height in the room left after the name.
    g.setFont (g.getCurrentFont().withHeight (g.getCurrentFont().getHeight() * 0.8f));
    g.drawText (note.text, nameWidth + 4, 2, availableWidth - nameWidth, style.textHeight,
        juce::Justification::bottomLeft, true);
}

DownloadManager::LookAndFeelMethods::VersionNote DownloadManager::LookAndFeelMethods::getDefaultVersionNote (
    const juce::ValueTree& product)
{
    const auto versions = DownloadsState::getVersions (product);
    const auto downloaded = DownloadsState::getVersionNumber (versions.downloadedVersion);
    const auto latest = DownloadsState::getVersionNumber (versions.version);
    const auto downloadedText = "v" + versions.downloadedVersion + " downloaded";

    if (downloaded < latest)
    {
        const auto ignored = DownloadsState::getVersionNumber (versions.ignoredVersion);

        // With 1.2 downloaded and 1.3 available, this gives "(v1.2 downloaded, v1.3 available)",
        // or "(v1.3 available)" when nothing is downloaded; it is green unless an ignored version
        // whose number is at least the available one's is recorded.
        return { "(" + (versions.downloadedVersion.isNotEmpty() ? downloadedText + ", " : juce::String()) + "v"
                + versions.version + " available)",
            versions.ignoredVersion.isEmpty() || ignored < latest };
    }

    // Up to date with a download, the note shows just that version and is never highlighted; with
    // nothing downloaded and nothing newer, there is no note.
    if (versions.downloadedVersion.isNotEmpty())
        return { "(" + downloadedText + ")", false };

    return {};
}

void DownloadManager::LookAndFeelMethods::updateDefaultDownloadButton (
    juce::Button& button, const juce::ValueTree& product)
{
    // A temporary Row reuses the status rule: 1 gives Update and 2 gives Install, while 3 and an
    // invalid product's 0 both give Re-install.
    switch (DownloadsList::Row { -1, {}, product }.getStatus())
    {
        case 1:
            button.setButtonText ("Update");
            break;
        case 2:
            button.setButtonText ("Install");
            break;
        default:
            button.setButtonText ("Re-install");
            break;
    }
}

void DownloadManager::LookAndFeelMethods::updateDefaultIgnoreButton (
    juce::Button& button, const juce::ValueTree& product)
{
    const auto versions = DownloadsState::getVersions (product);
    const auto newestKnown = juce::jmax (DownloadsState::getVersionNumber (versions.downloadedVersion),
        DownloadsState::getVersionNumber (versions.ignoredVersion));

    // Ignore shows only while the available version is newer than both the downloaded and the
    // ignored one, so once a version is ignored the button stays hidden until a newer one appears.
    button.setVisible (newestKnown < DownloadsState::getVersionNumber (versions.version));
    button.setButtonText ("Ignore");
}

//==============================================================================
DownloadManager::DownloadsList::DownloadsList (DownloadManager& ownerToUse, DownloadsState& stateToUse)
    : owner (ownerToUse)
    , state (stateToUse)
    , products (stateToUse.products)
{
    // The list listens from its first moment, so the state must outlive it; the panel always drops
    // the list before the state.
    state.addChangeListener (this);
    updateRows();
    // The rows exist before the model is set, so the list box's first query finds them.
    listBox.setModel (this);
    addAndMakeVisible (listBox);
}

DownloadManager::DownloadsList::~DownloadsList()
{
    state.removeChangeListener (this);
}

void DownloadManager::DownloadsList::updateRows()
{
    // What the order needs is read once per product, not once per comparison: thousands of
    // products would otherwise parse their versions and copy their names a hundred thousand times.
    struct SortedRow
    {
        int status;
        juce::String name;
        Row row;
    };

    std::vector<SortedRow> sorted;
    sorted.reserve ((size_t) products.getNumChildren());

    for (int i = 0; i < products.getNumChildren(); ++i)
    {
        Row row { i, {}, products.getChild (i) };
        auto name = row.getDisplayName();

        // An empty search text keeps every product; otherwise the display name must contain the
        // text, in any case.
        if (searchText.isEmpty() || name.containsIgnoreCase (searchText))
            sorted.push_back ({ row.getStatus(), std::move (name), std::move (row) });
    }

    // Groups by status (1 out of date, 2 not installed, 3 up to date), then by name with
    // String::compare, which is case-sensitive.
    std::sort (sorted.begin(), sorted.end(),
        [] (const SortedRow& a, const SortedRow& b)
        { return a.status != b.status ? a.status < b.status : a.name.compare (b.name) < 0; });

    rows.clearQuick();
    // clearQuick keeps the storage; the extra 3 leaves room for one header per status group.
    rows.ensureStorageAllocated ((int) sorted.size() + 3);
    int previousStatus = 0;

    for (auto& entry : sorted)
    {
        // previousStatus starts at 0, so the first product always gets a header: statuses 1, 1, 3
        // become Out of Date, two products, Up to Date and one product, five rows in all.
        if (entry.status != previousStatus && entry.status != 0)
            rows.add (Row { -1, getHeaderText (entry.status), {} });

        previousStatus = entry.status;
        rows.add (std::move (entry.row));
    }
}

void DownloadManager::DownloadsList::setSearchText (const juce::String& text)
{
    searchText = text;
    updateRows();
    // updateContent makes the list box ask again for the row count and for each row's component.
    listBox.updateContent();
}

void DownloadManager::DownloadsList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateRows();
    listBox.updateContent();
    // repaint also refreshes the empty-list text drawn over the children.
    repaint();
}

int DownloadManager::DownloadsList::getNumRows()
{
    return rows.size();
}

void DownloadManager::DownloadsList::paintListBoxItem (
    int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // juce::Array's operator[] gives a default Row for an out-of-range index, and such a row draws
    // nothing.
    const auto row = rows[rowNumber];

    if (row.product.isValid())
    {
        // The text area ends before the row's Ignore button, whose width is 0 while it is hidden.
        if (auto* rowComponent = dynamic_cast<RowComponent*> (listBox.getComponentForRowNumber (rowNumber)))
            width -= rowComponent->ignoreButton.getWidth() + 2;

        if (auto* methods = findListLookAndFeel (*this))
            methods->drawDownloadsListRow (listBox, products, row.index, g, width, height, rowIsSelected);
        else
            LookAndFeelMethods::drawDefaultDownloadsListRow (
                listBox, products, row.index, g, width, height, rowIsSelected);

        return;
    }

    if (row.title.isNotEmpty())
        drawHeaderRow (listBox, row.title, g, width, height);
}

juce::Component* DownloadManager::DownloadsList::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    const auto product = rows[rowNumber].product;

    if (! product.isValid())
    {
        // Header rows carry no component; a component passed in and not returned is deleted here.
        delete existing;
        return nullptr;
    }

    // An existing RowComponent is reused and pointed at this row's product; any other component is
    // replaced.
    auto* rowComponent = dynamic_cast<RowComponent*> (existing);

    if (rowComponent == nullptr)
    {
        delete existing;
        rowComponent = new RowComponent (*this);
    }

    rowComponent->setProduct (product);
    return rowComponent;
}

void DownloadManager::DownloadsList::paintOverChildren (juce::Graphics& g)
{
    if (getNumRows() > 0)
        return;

    g.setColour (listBox.findColour (juce::ListBox::textColourId));
    // The message tells an empty search result apart from an empty product list.
    g.drawFittedText (searchText.isNotEmpty() ? "No matching products" : "No downloadable products", getLocalBounds(),
        juce::Justification::centred, 2);
}

void DownloadManager::DownloadsList::resized()
{
    listBox.setBounds (getLocalBounds());
}

void DownloadManager::DownloadsList::lookAndFeelChanged()
{
    // Only a look and feel that implements LookAndFeelMethods sets up the list box; otherwise it
    // is left as it is.
    if (auto* methods = findListLookAndFeel (*this))
        methods->setupDownloadsListBox (listBox);
}

void DownloadManager::DownloadsList::parentHierarchyChanged()
{
    // Which look and feel is found depends on the ancestors, and these change when the list is
    // added to the panel.
    lookAndFeelChanged();
}

//==============================================================================
DownloadManager::DownloadsList::TextOnlyButton::TextOnlyButton (
    const juce::String& buttonText, juce::ListBox& listBoxToUse)
    : juce::TextButton (buttonText)
    , listBox (&listBoxToUse)
{
}

void DownloadManager::DownloadsList::TextOnlyButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto colour = listBox->findColour (juce::ListBox::textColourId);
    const auto bounds = getLocalBounds().toFloat();

    // The outline is drawn at 70% alpha when hovered and 33% otherwise; the text dims to 70% while
    // the button is pressed.
    g.setColour (colour.withMultipliedAlpha (isHighlighted ? 0.7f : 0.33f));
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
        juce::jmax (0.0f, bounds.getHeight() - 1.0f), 5.0f, 1.0f);

    g.setColour (isDown ? colour.withMultipliedAlpha (0.7f) : colour);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
DownloadManager::DownloadsList::RowComponent::RowComponent (DownloadsList& listToUse)
    : list (listToUse)
    , state (listToUse.state)
    , downloadButton ("Download", listToUse.listBox)
    , ignoreButton ("Ignore", listToUse.listBox)
{
    // Clicks go through the panel's current download action, with this row's state and product.
    downloadButton.onClick = [this] { list.owner.downloadAction (state, product); };
    ignoreButton.onClick = [this]
    {
        const auto versions = DownloadsState::getVersions (product);
        // Records the product's currently available version, not one fixed when the row was built.
        state.setIgnoredVersion (product[DownloadIDs::id].toString(), versions.version);
    };

    addAndMakeVisible (downloadButton);
    // Hidden until updateButtons decides from the versions.
    addChildComponent (ignoreButton);
}

DownloadManager::DownloadsList::RowComponent::~RowComponent()
{
    product.removeListener (this);
}

void DownloadManager::DownloadsList::RowComponent::setProduct (const juce::ValueTree& newProduct)
{
    // The same tree again leaves the listener and the buttons untouched.
    if (product == newProduct)
        return;

    product.removeListener (this);
    product = newProduct;
    product.addListener (this);
    updateButtons();
}

void DownloadManager::DownloadsList::RowComponent::updateButtons()
{
    if (auto* methods = findListLookAndFeel (*this))
    {
        methods->updateDownloadButton (downloadButton, product);
        methods->updateIgnoreButton (ignoreButton, product);
    }
    else
    {
        LookAndFeelMethods::updateDefaultDownloadButton (downloadButton, product);
        LookAndFeelMethods::updateDefaultIgnoreButton (ignoreButton, product);
    }

    // New button texts and visibility change the widths, so the layout is redone.
    resized();
}

void DownloadManager::DownloadsList::RowComponent::valueTreePropertyChanged (
    juce::ValueTree& tree, const juce::Identifier&)
{
    // ValueTree listeners also hear of changes in child trees; only the product's own properties
    // relabel the buttons.
    if (tree == product)
        updateButtons();
}

void DownloadManager::DownloadsList::RowComponent::resized()
{
    const auto bounds = getLocalBounds();
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto buttonHeight = juce::jmax (0, h - 3);

    // Each button is sized to its text at the row height, with 10 pixels more for its slot: with w
    // 300, h 24 and a 50-pixel Ignore, the slot is 60, and the button sits at x + 241, 58 wide and
    // 21 high.
    ignoreButton.changeWidthToFitText (h - 2);
    // The slot is taken from the row whether or not Ignore is shown, so the download button keeps
    // its place.
    const auto ignoreSlot = juce::jmin (ignoreButton.getWidth() + 10, w);

    if (ignoreButton.isVisible())
        ignoreButton.setBounds (x + w - ignoreSlot + 1, y + 1, juce::jmax (0, ignoreSlot - 2), buttonHeight);
    else
        ignoreButton.setBounds ({});

    downloadButton.changeWidthToFitText (h - 2);
    // The download button sits left of that slot, capped to the width the slot leaves.
    const auto downloadSlot = juce::jmin (downloadButton.getWidth() + 10, w - ignoreSlot);
    downloadButton.setBounds (
        x + w - ignoreSlot - downloadSlot + 1, y + 1, juce::jmax (0, downloadSlot - 2), buttonHeight);
}
} // namespace velmarine_utilities
