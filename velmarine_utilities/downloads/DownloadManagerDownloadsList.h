#pragma once

namespace velmarine_utilities
{
/** What a look and feel implements to style the panel's product list; without it the list draws
    itself with the default functions below. */
struct DownloadManager::LookAndFeelMethods
{
    virtual ~LookAndFeelMethods() = default;

    virtual void setupDownloadsListBox (juce::ListBox&) = 0;
    virtual void updateDownloadButton (juce::Button&, const juce::ValueTree& product) = 0;
    virtual void updateIgnoreButton (juce::Button&, const juce::ValueTree& product) = 0;
    virtual void drawDownloadsListRow (juce::ListBox&, const juce::ValueTree& products, int productIndex,
        juce::Graphics&, int width, int height, bool rowIsSelected)
        = 0;

    /** The version note the default row shows after a product's name, and whether it shows in
        the green of an update the customer has not ignored. */
    struct VersionNote
    {
        juce::String text;
        bool highlighted = false;
    };

    static VersionNote getDefaultVersionNote (const juce::ValueTree& product);

    static void drawDefaultDownloadsListRow (juce::ListBox&, const juce::ValueTree& products, int productIndex,
        juce::Graphics&, int width, int height, bool rowIsSelected);
    static void updateDefaultDownloadButton (juce::Button&, const juce::ValueTree& product);
    static void updateDefaultIgnoreButton (juce::Button&, const juce::ValueTree& product);
};

/** The panel's product list: the products of the downloads state grouped under "Out of Date",
    "Not Installed" and "Up to Date", by name within each group, optionally narrowed by a search
    text. Each product row has a download button and, while an update can be ignored, "Ignore".
    The list follows every change of the state. */
class DownloadManager::DownloadsList : public juce::Component, public juce::ListBoxModel, public juce::ChangeListener
{
public:
    /** One line of the list: a group header (index -1, a title) or a product. */
    struct Row
    {
        int index = -1;
        juce::String title;
        juce::ValueTree product;

        /** 0 header, 1 out of date, 2 not installed, 3 up to date. */
        int getStatus() const;
        juce::String getDisplayName() const;
    };

    DownloadsList (DownloadManager& owner, DownloadsState& state);
    ~DownloadsList() override;

    /** Rebuilds the rows from the products and the search text. */
    void updateRows();

    /** Narrows the list to products whose name holds the text (any case); empty shows all. */
    void setSearchText (const juce::String& text);

    const juce::Array<Row>& getRows() const noexcept { return rows; }
    juce::ListBox& getListBox() noexcept { return listBox; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    /** A flat button drawn in the list's text colour: an outline and its text. */
    class TextOnlyButton : public juce::TextButton
    {
    public:
        TextOnlyButton (const juce::String& buttonText, juce::ListBox& listBox);

        void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    private:
        juce::ListBox* listBox;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextOnlyButton)
    };

    /** The buttons of one product row; they follow the product's properties. */
    class RowComponent : public juce::Component, public ValueTreePropertyChangeListener
    {
    public:
        explicit RowComponent (DownloadsList& list);
        ~RowComponent() override;

        /** Shows another product (or none, with an invalid tree). */
        void setProduct (const juce::ValueTree& newProduct);

        void resized() override;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

        DownloadsList& list;
        DownloadsState& state;
        juce::ValueTree product;
        TextOnlyButton downloadButton;
        TextOnlyButton ignoreButton;

    private:
        void updateButtons();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowComponent)
    };

private:
    DownloadManager& owner;
    DownloadsState& state;
    juce::ValueTree products;
    juce::ListBox listBox;
    juce::Array<Row> rows;
    juce::String searchText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadsList)
};
} // namespace velmarine_utilities
