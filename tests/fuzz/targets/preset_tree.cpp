// A preset library as a plug-in loads it from a file others could have written (shared presets, a
// project from another machine), read both ways a plug-in reads a saved tree: as XML and in the
// framework's binary tree format. Each tree is shown in the preset browser, off-screen, and
// filtered, searched, sorted, selected, refreshed and painted as a user and the editor would.

#include "FuzzSupport.h"
#include "../plugin_ui/PresetBrowserTestSupport.h"

#include <set>

namespace
{
using velmarine_test::filterComponentsOf;
using velmarine_test::listBoxOf;
using velmarine_test::presetListOf;
using velmarine_utilities::PresetBrowser;

const juce::Identifier nameProperty ("name");

/** Draws every part with the texts the presets hold, so that they reach the framework's text
    drawing. */
class BrowserLook final : public juce::LookAndFeel_V4, public PresetBrowser::LookAndFeelMethods
{
public:
    int getFilterHeaderHeight() override { return 24; }

    void layoutPresetBrowser (PresetBrowser& browser, juce::Array<PresetBrowser::FilterComponent*> filters,
        juce::Component* header, PresetBrowser::PresetList* list, juce::Component* footer,
        PresetBrowser::PresetInfoComponent* info) override
    {
        auto area = browser.getLocalBounds();
        auto filterArea = area.removeFromLeft (area.getWidth() / 2);
        const auto width = filterArea.getWidth() / juce::jmax (1, filters.size());

        for (auto* filter : filters)
            filter->setBounds (filterArea.removeFromLeft (width));

        for (auto* part : { header, static_cast<juce::Component*> (info) })
            if (part != nullptr)
                part->setBounds (area.removeFromTop (24));

        if (footer != nullptr)
            footer->setBounds (area.removeFromBottom (24));

        list->setBounds (area);
    }

    void drawPresetListBackground (juce::Graphics& g, PresetBrowser::PresetList&, juce::Rectangle<int> bounds) override
    {
        g.fillAll (juce::Colours::black);
        g.drawRect (bounds);
    }

    void drawPresetListItem (juce::Graphics& g, PresetBrowser::PresetList&, const juce::ValueTree& preset,
        juce::Rectangle<int> bounds, bool isRowSelected) override
    {
        g.setColour (isRowSelected ? juce::Colours::orange : juce::Colours::white);
        g.drawText (preset[nameProperty].toString(), bounds, juce::Justification::centredLeft);
        g.drawText (preset.getType().toString(), bounds, juce::Justification::centredRight);
    }

    void drawFilterBackground (
        juce::Graphics& g, PresetBrowser::FilterComponent&, juce::Colour colour, juce::Rectangle<int> bounds) override
    {
        g.setColour (colour);
        g.fillRect (bounds);
    }

    void drawFilterHeader (juce::Graphics& g, PresetBrowser::FilterComponent&, juce::String name, juce::Colour,
        juce::Rectangle<int> bounds) override
    {
        g.setColour (juce::Colours::white);
        g.drawText (name, bounds, juce::Justification::centredLeft);
    }

    void drawFilterItem (juce::Graphics& g, PresetBrowser::FilterComponent&, const juce::String& value,
        juce::Rectangle<int> bounds, bool isRowSelected) override
    {
        g.setColour (isRowSelected ? juce::Colours::yellow : juce::Colours::white);
        g.drawText (value, bounds, juce::Justification::centredLeft);
    }
};

/** The same input takes the same path every time. */
juce::int64 seedFrom (const uint8_t* data, size_t size)
{
    juce::uint64 hash = 14695981039346656037ull;

    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;

    return (juce::int64) hash;
}

juce::MemoryBlock serialise (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** How many levels of elements (text aside) the document has, counted without recursion. */
int depthOf (const juce::XmlElement& root)
{
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };
    int deepest = 0;

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = juce::jmax (deepest, depth);

        for (auto* child : element->getChildIterator())
            if (! child->isTextElement())
                pending.emplace_back (child, depth + 1);
    }

    return deepest;
}

/** The trees as a plug-in reads a saved library: the XML text, and the binary format. */
std::vector<juce::ValueTree> readTrees (const uint8_t* data, size_t size)
{
    std::vector<juce::ValueTree> trees;

    if (const auto xml = velmarine_utilities::parseUntrustedXml (velmarine_fuzz::toText (data, size)))
    {
        // Whatever the parser takes in nests no deeper than the limit that keeps it on the stack.
        VELMARINE_FUZZ_CHECK (depthOf (*xml) <= velmarine_utilities::maximumUntrustedNesting);
        trees.push_back (juce::ValueTree::fromXml (*xml));
    }

    if (const auto tree = velmarine_utilities::readUntrustedValueTree (data, size); tree.isValid())
    {
        // What the binary reader takes in, it reads back once written again.
        const auto written = serialise (tree);
        VELMARINE_FUZZ_CHECK (
            serialise (velmarine_utilities::readUntrustedValueTree (written.getData(), written.getSize())) == written);
        trees.push_back (tree);
    }

    return trees;
}

/** The property's values among these presets, each once, in the order they first appear. */
juce::StringArray valuesOf (const juce::OwnedArray<juce::ValueTree>& presets, const juce::Identifier& property)
{
    juce::StringArray values;
    std::set<juce::String> seen;

    for (auto* preset : presets)
        if (const auto value = preset->getProperty (property).toString(); seen.insert (value).second)
            values.add (value);

    return values;
}

/** Runs the message loop until everything the browser put off has run; false when it never
    comes to rest. */
bool settle()
{
    for (int round = 0; round < 3; ++round)
    {
        auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });

        for (int message = 0; ! *reached; ++message)
        {
            if (message == 100000)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }
    }

    return true;
}

/** A user and an editor at work on one browser; the choices come from the input. */
class Session
{
public:
    Session (const juce::ValueTree& treeToShow, juce::Random& randomToUse)
        : tree (treeToShow)
        , random (randomToUse)
    {
        // The properties an editor would offer to filter and sort by: those of the first presets.
        for (int c = 0; c < juce::jmin (32, tree.getNumChildren()); ++c)
            for (int i = 0; i < tree.getChild (c).getNumProperties(); ++i)
                propertyNames.addIfNotAlreadyThere (tree.getChild (c).getPropertyName (i));

        propertyNames.addIfNotAlreadyThere (nameProperty);
        browser.setLookAndFeel (&look);
        browser.setSize (600, 400);
        browser.onPresetSelected = [this] (const juce::ValueTree& preset) { reported = preset; };
    }

    ~Session() { browser.setLookAndFeel (nullptr); }

    void run()
    {
        const auto numFilters = random.nextInt (3);

        for (int i = 0; i < numFilters; ++i)
            addFilterOn (pickProperty());

        check();
        searchFor (pickText());
        check();
        sortBy (pickProperty());
        check();

        for (int step = 0; step < 6; ++step)
        {
            act();
            check();
        }

        browser.refreshFilters();
        browser.handleAsyncUpdate();
        check();
        paint();
    }

private:
    const juce::Identifier& pickProperty()
    {
        return propertyNames.getReference (random.nextInt (propertyNames.size()));
    }

    /** A piece of some preset's name, or nothing. */
    juce::String pickText()
    {
        if (tree.getNumChildren() == 0 || random.nextBool())
            return {};

        const auto name = tree.getChild (random.nextInt (tree.getNumChildren()))[nameProperty].toString();
        const auto start = random.nextInt (name.length() + 1);
        return name.substring (start, start + 1 + random.nextInt (3));
    }

    void addFilterOn (const juce::Identifier& property)
    {
        filteredProperties.add (property);
        browser.addFilter (
            property.toString(), juce::Colour (random.nextInt()),
            [property] (const juce::OwnedArray<juce::ValueTree>& presets) { return valuesOf (presets, property); },
            [property] (const juce::StringArray& selected, const juce::ValueTree& preset)
            { return selected.isEmpty() || selected.contains (preset.getProperty (property).toString()); });
    }

    void searchFor (const juce::String& text)
    {
        searchText = text;
        browser.setPresetFilter ([text] (const juce::ValueTree& preset)
            { return text.isEmpty() || preset[nameProperty].toString().containsIgnoreCase (text); });
    }

    void sortBy (const juce::Identifier& property)
    {
        sortProperty = property;
        browser.setPresetComparator ([property] (const juce::ValueTree& a, const juce::ValueTree& b)
            { return a[property].toString().compare (b[property].toString()); });
    }

    /** One thing a user does: picks filter values, clears a filter, selects a preset (or one the
        browser does not hold), chooses one. */
    void act()
    {
        const auto filters = filterComponentsOf (browser);
        auto& presetRows = listBoxOf (presetListOf (browser));

        switch (random.nextInt (5))
        {
            case 0:
                if (! filters.empty())
                {
                    auto& list = listBoxOf (*filters[(size_t) random.nextInt ((int) filters.size())]);
                    list.flipRowSelection (random.nextInt (juce::jmax (1, list.getModel()->getNumRows() + 1)));
                }
                break;

            case 1:
                browser.clearFilter (random.nextInt ((int) filters.size() + 2) - 1);
                break;

            case 2:
                if (tree.getNumChildren() > 0)
                    browser.selectPreset (tree.getChild (random.nextInt (tree.getNumChildren())));
                break;

            case 3:
            {
                // A node the browser does not show: below a preset, or a copy of one.
                const auto preset = tree.getChild (random.nextInt (juce::jmax (1, tree.getNumChildren())));
                browser.selectPreset (random.nextBool() ? preset.getChild (0) : preset.createCopy());
                break;
            }

            default:
                presetRows.selectRow (random.nextInt (presetRows.getModel()->getNumRows() + 2) - 1);
                break;
        }

        VELMARINE_FUZZ_CHECK (settle());
    }

    /** The browser's promises: the list shows exactly the presets of the tree that pass every
        filter and the search, each once, sorted; the selection is one of them or none, and the
        editor was told of it. */
    void check()
    {
        VELMARINE_FUZZ_CHECK (settle());

        juce::OwnedArray<juce::ValueTree> passing;

        for (const auto& child : tree)
            passing.add (new juce::ValueTree (child));

        const auto filters = filterComponentsOf (browser);
        VELMARINE_FUZZ_CHECK ((int) filters.size() == filteredProperties.size());

        for (size_t i = 0; i < filters.size(); ++i)
        {
            const auto& property = filteredProperties.getReference ((int) i);
            VELMARINE_FUZZ_CHECK (filters[i]->getValues() == valuesOf (passing, property));
            const auto selected = filters[i]->getSelectedValues();

            for (int p = passing.size(); --p >= 0;)
                if (! selected.isEmpty() && ! selected.contains (passing[p]->getProperty (property).toString()))
                    passing.remove (p);
        }

        std::multiset<int> expected, shown;

        for (auto* preset : passing)
            if (searchText.isEmpty() || (*preset)[nameProperty].toString().containsIgnoreCase (searchText))
                expected.insert (tree.indexOf (*preset));

        const auto& rows = browser.getShownPresets();

        for (int i = 0; i < rows.size(); ++i)
        {
            const auto index = tree.indexOf (*rows[i]);
            VELMARINE_FUZZ_CHECK (index >= 0);
            shown.insert (index);

            if (i > 0 && sortProperty.isValid())
                VELMARINE_FUZZ_CHECK (
                    (*rows[i - 1])[sortProperty].toString().compare ((*rows[i])[sortProperty].toString()) <= 0);
        }

        VELMARINE_FUZZ_CHECK (shown == expected);

        auto& presetRows = listBoxOf (presetListOf (browser));
        const auto selectedRow = presetRows.getSelectedRow();
        VELMARINE_FUZZ_CHECK (selectedRow < rows.size());
        const auto selected = selectedRow >= 0 ? *rows[selectedRow] : juce::ValueTree();
        VELMARINE_FUZZ_CHECK (! selected.isValid() || tree.indexOf (selected) >= 0);
        VELMARINE_FUZZ_CHECK (selected == reported);
    }

    void paint()
    {
        juce::Image image (juce::Image::ARGB, browser.getWidth(), browser.getHeight(), true);
        juce::Graphics g (image);
        browser.paintEntireComponent (g, true);
    }

    juce::ValueTree tree;
    juce::Random& random;
    juce::Array<juce::Identifier> propertyNames, filteredProperties;
    juce::Identifier sortProperty;
    juce::String searchText;
    BrowserLook look;
    PresetBrowser browser { tree };
    juce::ValueTree reported;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;

    for (const auto& tree : readTrees (data, size))
    {
        juce::Random random (seedFrom (data, size));
        const auto before = serialise (tree);

        {
            Session session (tree, random);
            session.run();
        }

        // Browsing writes nothing into the presets.
        VELMARINE_FUZZ_CHECK (serialise (tree) == before);
    }

    return 0;
}
