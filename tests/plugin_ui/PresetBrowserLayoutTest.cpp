/*
 * Checks where the preset browser places its filters, preset list, info, header and footer, and
 * what it paints. It covers both the built-in layout and the look-and-feel hooks found on the
 * browser or on an ancestor. BrowserLook implements every hook, records the arguments of its last
 * layout call and fills each part with a fixed colour, so tests can read the layout from its
 * counters and the painting from single pixels of a snapshot. Snapshots are also written as PNG
 * files to the artefacts folder. Each test gets a fresh four-preset tree from the fixture and
 * builds its own browser over it.
 */
#include "plugin_ui/PresetBrowserTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;
using velmarine_utilities::PresetBrowser;

namespace
{
// Fixed colours that the rendering test expects at chosen pixels; each differs from the others and
// from the filter colours the tests use.
const juce::Colour listBackground { 0xff101010 }, selectedPresetRow { 0xff20c040 }, presetRow { 0xff505050 },
    selectedValueRow { 0xffe0d020 };

/** A look and feel that implements the browser's hooks: filters side by side in the top half, the
    preset list below, every part filled with a colour of its own. */
struct BrowserLook : juce::LookAndFeel_V4, PresetBrowser::LookAndFeelMethods
{
    // Read whenever a filter lays itself out, so changing headerHeight and calling a filter's
    // resized moves its clear button and value list, as the table in the hooks test shows.
    int getFilterHeaderHeight() override { return headerHeight; }

    void layoutPresetBrowser (PresetBrowser& browser, juce::Array<PresetBrowser::FilterComponent*> filters,
        juce::Component* header, PresetBrowser::PresetList* list, juce::Component* footer,
        PresetBrowser::PresetInfoComponent* info) override
    {
        // Counts calls and keeps the last arguments, so a test can check which parts the browser
        // passed, including nullptr for parts it does not have.
        ++layouts;
        laidOutFilters = filters.size();
        laidOutHeader = header;
        laidOutFooter = footer;
        laidOutInfo = info;

        auto area = browser.getLocalBounds();
        // The top half goes to the filters in equal columns and the bottom half to the list;
        // header, footer and info get no bounds here. jmax keeps the division defined with no
        // filters. At 400 by 300 with two filters, each filter is 200 by 150.
        auto top = area.removeFromTop (area.getHeight() / 2);
        const auto width = top.getWidth() / juce::jmax (1, filters.size());

        for (auto* filter : filters)
            filter->setBounds (top.removeFromLeft (width));

        list->setBounds (area);
    }

    void drawPresetListBackground (juce::Graphics& g, PresetBrowser::PresetList&, juce::Rectangle<int> bounds) override
    {
        g.setColour (listBackground);
        g.fillRect (bounds);
    }

    void drawPresetListItem (juce::Graphics& g, PresetBrowser::PresetList&, const juce::ValueTree& preset,
        juce::Rectangle<int> bounds, bool isRowSelected) override
    {
        g.setColour (isRowSelected ? selectedPresetRow : rowColour);
        // reduced (0, 1) leaves a one-pixel strip above and below each row in the background
        // colour, so row centres show the row colour.
        g.fillRect (bounds.reduced (0, 1));
        g.setColour (juce::Colours::white);
        g.drawText (preset[nameProperty].toString(), bounds.reduced (4, 0), juce::Justification::centredLeft);
    }

    void drawFilterBackground (
        juce::Graphics& g, PresetBrowser::FilterComponent&, juce::Colour colour, juce::Rectangle<int> bounds) override
    {
        // The filter's own colour, which the rendering test reads back at a pixel below the
        // values.
        g.setColour (colour);
        g.fillRect (bounds);
    }

    void drawFilterHeader (juce::Graphics& g, PresetBrowser::FilterComponent&, juce::String name, juce::Colour colour,
        juce::Rectangle<int> bounds) override
    {
        g.setColour (colour.darker());
        g.fillRect (bounds);
        g.setColour (juce::Colours::white);
        g.drawText (name, bounds.reduced (4, 0), juce::Justification::centredLeft);
    }

    void drawFilterItem (juce::Graphics& g, PresetBrowser::FilterComponent&, const juce::String& value,
        juce::Rectangle<int> bounds, bool isRowSelected) override
    {
        // Unselected values get no fill, so the filter background shows through them.
        if (isRowSelected)
        {
            g.setColour (selectedValueRow);
            g.fillRect (bounds);
        }

        g.setColour (juce::Colours::white);
        g.drawText (value, bounds.reduced (4, 0), juce::Justification::centredLeft);
    }

    // rowColour lets a second instance paint rows in another colour; laidOutFilters starts at -1
    // so a test can tell a layout with no filters from no layout at all.
    int headerHeight = 20;
    juce::Colour rowColour = presetRow;
    int layouts = 0, laidOutFilters = -1;
    juce::Component *laidOutHeader = nullptr, *laidOutFooter = nullptr, *laidOutInfo = nullptr;
};

// An info component that ignores selections, used only to have an info part to place.
struct Info : PresetBrowser::PresetInfoComponent
{
    void presetSelected (const juce::ValueTree&) override { }
};

juce::Rectangle<int> listBoxBoundsIn (PresetBrowser::FilterComponent& filter)
{
    return listBoxOf (filter).getBounds();
}

// Renders the component and its children at scale 1, writes the image as PNG under the artefacts
// folder and returns it for pixel checks. The old file is deleted first because JUCE's
// FileOutputStream appends to an existing file.
juce::Image snapshotOf (juce::Component& component, const juce::String& artefactName)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    const auto file = getArtefactsFolder().getChildFile (artefactName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

class PresetBrowserLayoutTest : public testing::Test
{
protected:
    juce::ValueTree tree { makePresetTree ({ "Pad1 pad ann", "Bass1 bass bob", "Lead1 lead ann", "Pad2 pad cy" }) };
};
} // namespace

TEST_F (PresetBrowserLayoutTest, WithoutTheHooksFiltersShareTheLeftTwoThirds)
{
    // Each case is a 300 by 200 browser. Filters share the left 198 pixels evenly, 99 each for two
    // and 66 each for three, and the list takes the remaining 102. Header and footer are 26 tall.
    // With no filters the info takes the top half and the list gets 200 - 100 - 26 - 26 = 48. With
    // filters the header sits above the list only, in the right column.
    const struct
    {
        int filters;
        bool info, header, footer;
        std::vector<juce::Rectangle<int>> expectedFilters;
        juce::Rectangle<int> expectedInfo, expectedHeader, expectedFooter, expectedList;
    } cases[] = {
        { 2, false, false, false, { { 0, 0, 99, 200 }, { 99, 0, 99, 200 } }, {}, {}, {}, { 198, 0, 102, 200 } },
        { 0, true, true, true, {}, { 0, 0, 300, 100 }, { 0, 100, 300, 26 }, { 0, 174, 300, 26 }, { 0, 126, 300, 48 } },
        { 3, false, true, false, { { 0, 0, 66, 200 }, { 66, 0, 66, 200 }, { 132, 0, 66, 200 } }, {},
            { 198, 0, 102, 26 }, {}, { 198, 26, 102, 174 } },
    };

    for (const auto& c : cases)
    {
        // A fresh browser per case, so no part from an earlier case lingers.
        PresetBrowser browser (tree);

        for (int i = 0; i < c.filters; ++i)
            addPropertyFilter (browser, categoryProperty);

        if (c.info)
            browser.setInfoComponent (std::make_unique<Info>());
        if (c.header)
            browser.setHeaderComponent (std::make_unique<juce::Label>());
        if (c.footer)
            browser.setFooterComponent (std::make_unique<juce::Label>());

        // Sizing after the parts are set lays everything out once, with all of them present.
        browser.setSize (300, 200);

        const auto filters = filterComponentsOf (browser);
        ASSERT_EQ (filters.size(), c.expectedFilters.size());

        for (size_t i = 0; i < filters.size(); ++i)
        {
            EXPECT_EQ (filters[i]->getBounds(), c.expectedFilters[i]);
            // No header without the hooks: the value list fills the filter.
            EXPECT_EQ (listBoxBoundsIn (*filters[i]), filters[i]->getLocalBounds());
        }

        const auto infos = childrenOfType<Info> (browser);
        // A missing info part compares as an empty rectangle, matching the empty expectation of
        // cases without one.
        EXPECT_EQ (infos.empty() ? juce::Rectangle<int>() : infos.front()->getBounds(), c.expectedInfo);
        EXPECT_EQ (presetListOf (browser).getBounds(), c.expectedList);

        // The header and the footer, top first.
        juce::Array<juce::Rectangle<int>> labelBounds, expectedLabels;

        for (auto* label : childrenOfType<juce::Label> (browser))
            labelBounds.add (label->getBounds());
        // Empty expectations stand for parts the case does not set; the found bounds are sorted by
        // top edge so the header comes before the footer whatever the child order.
        for (auto expected : { c.expectedHeader, c.expectedFooter })
            if (! expected.isEmpty())
                expectedLabels.add (expected);

        std::sort (labelBounds.begin(), labelBounds.end(), [] (auto a, auto b) { return a.getY() < b.getY(); });
        EXPECT_EQ (labelBounds, expectedLabels);
    }
}

TEST_F (PresetBrowserLayoutTest, SettingAComponentLaysOutAtOnceAddingAFilterDoesNot)
{
    PresetBrowser browser (tree);
    // The browser is sized before any part exists, so the later steps show which calls lay it out
    // by themselves.
    browser.setSize (300, 200);

    browser.setHeaderComponent (std::make_unique<juce::Label>());
    EXPECT_EQ (childrenOfType<juce::Label> (browser).front()->getBounds(), juce::Rectangle<int> (0, 0, 300, 26));

    addPropertyFilter (browser, categoryProperty);
    // A filter added after sizing keeps empty bounds until something lays the browser out, and the
    // list stays where it went under the header.
    EXPECT_TRUE (filterComponentsOf (browser).front()->getBounds().isEmpty());
    EXPECT_EQ (presetListOf (browser).getBounds(), juce::Rectangle<int> (0, 26, 300, 174));

    // Removing the header lays out again: the one filter now takes the whole 198-pixel column at
    // full height.
    browser.setHeaderComponent (nullptr);
    EXPECT_TRUE (childrenOfType<juce::Label> (browser).empty());
    EXPECT_EQ (filterComponentsOf (browser).front()->getBounds(), juce::Rectangle<int> (0, 0, 198, 200));
}

TEST_F (PresetBrowserLayoutTest, HooksOnAnAncestorLayOutTheBrowserAndHeadTheFilters)
{
    BrowserLook look;
    juce::LookAndFeel_V4 plainLook;
    juce::Component editor;
    // The hooks live on the editor, an ancestor; the browser gets a look and feel without them
    // just below.
    editor.setLookAndFeel (&look);
    PresetBrowser browser (tree);
    addPropertyFilter (browser, categoryProperty);
    addPropertyFilter (browser, authorProperty);
    browser.setFooterComponent (std::make_unique<juce::Label>());
    editor.addAndMakeVisible (browser);

    // A look and feel without the hooks on the browser itself does not hide the editor's.
    browser.setLookAndFeel (&plainLook);
    // Setting the bounds triggers layoutPresetBrowser; the browser has a footer but no header or
    // info, as the recorded pointers show.
    browser.setBounds (0, 0, 400, 300);

    EXPECT_GT (look.layouts, 0);
    EXPECT_EQ (look.laidOutFilters, 2);
    EXPECT_EQ (look.laidOutHeader, nullptr);
    EXPECT_NE (look.laidOutFooter, nullptr);
    EXPECT_EQ (look.laidOutInfo, nullptr);

    auto& filter = *filterComponentsOf (browser).front();
    // The filter is the left half of the top 150 rows. Inside it the header is 20 tall, with the
    // clear button a 20 by 20 square at its right end and the value list below.
    EXPECT_EQ (filter.getBounds(), juce::Rectangle<int> (0, 0, 200, 150));
    EXPECT_EQ (filter.clearButton.getBounds(), juce::Rectangle<int> (180, 0, 20, 20));
    EXPECT_EQ (listBoxBoundsIn (filter), juce::Rectangle<int> (0, 20, 200, 130));

    // The expected bounds cap the header at the filter's height and the button at its width. A 30
    // header in a 20-tall filter leaves a 20 by 20 button and a list of height 0. A 12-wide filter
    // gets a 12-wide button at x 0. A header height of 0 leaves an empty button at the right edge
    // and the list filling the filter.
    const struct
    {
        int headerHeight, width, height;
        juce::Rectangle<int> clearButton, list;
    } cases[] = {
        { 30, 100, 20, { 80, 0, 20, 20 }, { 0, 20, 100, 0 } },
        { 20, 12, 100, { 0, 0, 12, 20 }, { 0, 20, 12, 80 } },
        { 0, 100, 100, { 100, 0, 0, 0 }, { 0, 0, 100, 100 } },
    };

    for (const auto& c : cases)
    {
        look.headerHeight = c.headerHeight;
        filter.setSize (c.width, c.height);
        // Called directly so the new header height is read even where setSize alone would not lay
        // the filter out again.
        filter.resized();
        EXPECT_EQ (filter.clearButton.getBounds(), c.clearButton);
        EXPECT_EQ (listBoxBoundsIn (filter), c.list);
    }

    // Without hooks anywhere up the chain the built-in layout is back at once.
    editor.setLookAndFeel (nullptr);
    // The built-in layout gives the filters the left 264 of the 400 pixels, 132 each, with no
    // header inside them.
    EXPECT_EQ (filter.getBounds(), juce::Rectangle<int> (0, 0, 132, 300));
    EXPECT_EQ (listBoxBoundsIn (filter), filter.getLocalBounds());
    browser.setLookAndFeel (nullptr);
}

TEST_F (PresetBrowserLayoutTest, RendersThroughTheHooksFoundFromEachPart)
{
    // rowLook paints rows magenta, to tell which look drew them.
    BrowserLook look, rowLook;
    rowLook.rowColour = juce::Colours::magenta;
    juce::Component editor;
    editor.setLookAndFeel (&look);
    PresetBrowser browser (tree);
    // A category filter whose predicate passes everything while nothing is selected.
    browser.addFilter (
        "category", juce::Colour (0xff2050a0),
        [] (const auto& presets) { return distinctValues (presets, categoryProperty); },
        [] (const juce::StringArray& selected, const juce::ValueTree& p)
        { return selected.isEmpty() || selected.contains (p[categoryProperty].toString()); });
    // A light filter colour, so this filter's clear button must be drawn dark to stand out.
    addPropertyFilter (browser, authorProperty, juce::Colour (0xffe0e0e0));
    editor.addAndMakeVisible (browser);
    editor.setSize (400, 300);
    browser.setBounds (editor.getLocalBounds());

    auto& categories = *filterComponentsOf (browser).front();
    // Selecting the first category value, pad, leaves two presets, so the list has rows and an
    // empty area under them.
    listBoxOf (categories).flipRowSelection (0);
    ASSERT_EQ (namesOf (browser.getShownPresets()), (juce::StringArray { "Pad1", "Pad2" }));

    const auto image = snapshotOf (editor, "preset-browser-hooks.png");

    // Filters: background, darker header with the clear button, the selected value.
    EXPECT_EQ (image.getPixelAt (100, 140).toDisplayString (false), juce::Colour (0xff2050a0).toDisplayString (false));
    EXPECT_EQ (
        image.getPixelAt (100, 10).toDisplayString (false), juce::Colour (0xff2050a0).darker().toDisplayString (false));
    EXPECT_EQ (image.getPixelAt (100, 25).toDisplayString (false), selectedValueRow.toDisplayString (false));

    // The clear buttons stand out against their filter: white on dark, black on light.
    const auto brightestIn = [&] (juce::Rectangle<int> area)
    {
        // Both extremes of brightness are tracked, so one helper serves the white-on-dark and the
        // black-on-light checks.
        float brightest = 0.0f, darkest = 1.0f;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
                darkest = juce::jmin (darkest, image.getPixelAt (x, y).getBrightness());
            }

        return std::make_pair (brightest, darkest);
    };
    // The 12 by 12 areas sit 4 pixels inside each 20-pixel clear button: x 180 in the first
    // filter, x 380 in the second.
    EXPECT_GT (brightestIn ({ 184, 4, 12, 12 }).first, 0.6f);
    EXPECT_LT (brightestIn ({ 384, 4, 12, 12 }).second, 0.3f);

    // The editor's colour for the clear buttons that exist; a rebuild brings back the built-in ones.
    const auto pixelsOfColourIn = [] (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += picture.getPixelAt (x, y) == colour ? 1 : 0;

        return count;
    };
    // More than 20 red pixels of the 144 in the inner square show the colour reached the existing
    // button.
    browser.setClearButtonColour (juce::Colours::red);
    EXPECT_GT (
        pixelsOfColourIn (snapshotOf (editor, "preset-browser-red-clear.png"), { 184, 4, 12, 12 }, juce::Colours::red),
        20);
    // Adding a filter rebuilds the filter components; once laid out again, no red pixel remains in
    // the 20-pixel header strip across the width.
    addPropertyFilter (browser, nameProperty);
    browser.resized();
    EXPECT_EQ (
        pixelsOfColourIn (snapshotOf (editor, "preset-browser-rebuilt.png"), { 0, 0, 400, 20 }, juce::Colours::red), 0);
    // Selects pad again in the rebuilt first filter, so the list is back to two presets and y 280
    // in the next snapshot still falls below the rows.
    listBoxOf (*filterComponentsOf (browser).front()).flipRowSelection (0);

    // Preset list: the selected first row, an unselected row, the background below the rows.
    EXPECT_EQ (image.getPixelAt (300, 160).toDisplayString (false), selectedPresetRow.toDisplayString (false));
    EXPECT_EQ (image.getPixelAt (300, 183).toDisplayString (false), presetRow.toDisplayString (false));
    EXPECT_EQ (image.getPixelAt (300, 280).toDisplayString (false), listBackground.toDisplayString (false));

    // Hooks set on the list box alone draw its rows; the list's background still comes from above.
    listBoxOf (presetListOf (browser)).setLookAndFeel (&rowLook);
    const auto rowsRestyled = snapshotOf (editor, "preset-browser-row-hooks.png");
    EXPECT_EQ (
        rowsRestyled.getPixelAt (300, 183).toDisplayString (false), juce::Colours::magenta.toDisplayString (false));
    EXPECT_EQ (rowsRestyled.getPixelAt (300, 280).toDisplayString (false), listBackground.toDisplayString (false));
    listBoxOf (presetListOf (browser)).setLookAndFeel (nullptr);
    editor.setLookAndFeel (nullptr);
}

TEST_F (PresetBrowserLayoutTest, WithoutTheHooksTheListsAreBlank)
{
    juce::Component editor;
    PresetBrowser browser (tree);
    addPropertyFilter (browser, categoryProperty);
    editor.addAndMakeVisible (browser);
    editor.setSize (300, 200);
    browser.setBounds (editor.getLocalBounds());

    const auto image = snapshotOf (editor, "preset-browser-plain.png");
    int paintedPixels = 0;

    // Any pixel with alpha other than zero counts, so any paint at all by the built-in parts fails
    // the test.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                ++paintedPixels;

    EXPECT_EQ (paintedPixels, 0);
}
