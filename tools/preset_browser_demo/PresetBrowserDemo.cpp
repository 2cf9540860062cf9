// Shows the plug-in kit's preset browser with a few hundred presets and the transient detector's
// stage thumbnails, drawn by a look and feel of the demo's own (the kit ships none for the browser).
//
//   velmarine_preset_browser_demo [--presets N] [--png FOLDER]
//
// With --png it writes preset-browser.png and transient-stages.png into the folder and quits, with
// status 1 when a file could not be written whole (the error output says which); otherwise it opens
// a window with both.

#include "GeneratedContent.h"

#include <png_file/PngFile.h>

using velmarine_utilities::PresetBrowser;
using velmarine_utilities::TransientDetector;
using namespace velmarine_demo;

namespace
{
// The colours shared by the look and feel, the info panel and the stage thumbnails.
const juce::Colour panel { 0xff1d2026 }, text { 0xffe8e8ea }, accent { 0xff3fa7ff }, muted { 0xff8a8f99 };

/** Draws the browser: tinted filter columns with a header strip, a dark preset list. */
class DemoLook : public juce::LookAndFeel_V4, public PresetBrowser::LookAndFeelMethods
{
public:
    // The height the browser gives each filter's header strip, which drawFilterHeader then fills.
    int getFilterHeaderHeight() override { return 28; }

    // Lays out the browser from the top down. A 30-pixel header and a 24-pixel footer are cut
    // first, the filters share the left half of what remains, and on the right half the info panel
    // takes the bottom 90 pixels while the list gets the rest. Header, footer and info may be
    // absent; the list is used without a check.
    void layoutPresetBrowser (PresetBrowser& browser, juce::Array<PresetBrowser::FilterComponent*> filters,
        juce::Component* header, PresetBrowser::PresetList* list, juce::Component* footer,
        PresetBrowser::PresetInfoComponent* info) override
    {
        auto area = browser.getLocalBounds().reduced (6);

        if (header != nullptr)
            header->setBounds (area.removeFromTop (30));

        if (footer != nullptr)
            footer->setBounds (area.removeFromBottom (24));

        auto filterArea = area.removeFromLeft (area.getWidth() / 2);
        // jmax keeps the division defined when no filter has been added; with two filters in a
        // 444-pixel half, each column is 222 pixels wide before its 3-pixel inset.
        const auto filterWidth = filterArea.getWidth() / juce::jmax (1, filters.size());

        for (auto* filter : filters)
            filter->setBounds (filterArea.removeFromLeft (filterWidth).reduced (3));

        if (info != nullptr)
            info->setBounds (area.removeFromBottom (90).reduced (3));

        list->setBounds (area.reduced (3));
    }

    // The list is drawn as one rounded panel, and its rows are painted over it.
    void drawPresetListBackground (juce::Graphics& g, PresetBrowser::PresetList&, juce::Rectangle<int> bounds) override
    {
        g.setColour (panel);
        g.fillRoundedRectangle (bounds.toFloat(), 4.0f);
    }

    void drawPresetListItem (juce::Graphics& g, PresetBrowser::PresetList&, const juce::ValueTree& preset,
        juce::Rectangle<int> bounds, bool isRowSelected) override
    {
        // Selected rows get a translucent accent wash beneath the text.
        if (isRowSelected)
        {
            g.setColour (accent.withAlpha (0.35f));
            g.fillRect (bounds);
        }

        g.setColour (text);
        g.setFont (14.0f);
        // The name and the author share one row: the name is aligned left and the author right, in
        // the same inset bounds.
        g.drawText (preset[nameProperty].toString(), bounds.reduced (8, 0), juce::Justification::centredLeft);
        g.setColour (muted);
        g.drawText (preset[authorProperty].toString(), bounds.reduced (8, 0), juce::Justification::centredRight);
    }

    void drawFilterBackground (
        juce::Graphics& g, PresetBrowser::FilterComponent&, juce::Colour colour, juce::Rectangle<int> bounds) override
    {
        // Each filter column is a darkened version of its own colour, so the header drawn in full
        // colour stands out above it.
        g.setColour (colour.withMultipliedBrightness (0.35f));
        g.fillRoundedRectangle (bounds.toFloat(), 4.0f);
    }

    void drawFilterHeader (juce::Graphics& g, PresetBrowser::FilterComponent&, juce::String name, juce::Colour colour,
        juce::Rectangle<int> bounds) override
    {
        g.setColour (colour);
        g.fillRoundedRectangle (bounds.toFloat(), 4.0f);
        // The text colour is picked from the header colour: black on bright headers (perceived
        // brightness of 0.6 or more), white on the rest.
        g.setColour (colour.getPerceivedBrightness() >= 0.6f ? juce::Colours::black : juce::Colours::white);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawText (name.toUpperCase(), bounds.reduced (8, 0), juce::Justification::centredLeft);
    }

    void drawFilterItem (juce::Graphics& g, PresetBrowser::FilterComponent& component, const juce::String& value,
        juce::Rectangle<int> bounds, bool isRowSelected) override
    {
        if (isRowSelected)
        {
            // The selected value is tinted with its own filter's colour rather than the shared
            // accent, so the two columns stay distinguishable.
            g.setColour (component.getFilter().colour.withAlpha (0.6f));
            g.fillRect (bounds.reduced (2, 1));
        }

        g.setColour (text);
        g.setFont (14.0f);
        g.drawText (value, bounds.reduced (10, 0), juce::Justification::centredLeft);
    }
};

/** Shows the selected preset's properties. */
class PresetInfo : public PresetBrowser::PresetInfoComponent
{
public:
    // Keeps the selected preset tree and repaints; the drawing itself happens in paint.
    void presetSelected (const juce::ValueTree& preset) override
    {
        shown = preset;
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (panel);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
        auto area = getLocalBounds().reduced (10, 6);

        // Until a preset is selected, shown is a default ValueTree, which is invalid, so a
        // placeholder is drawn instead.
        if (! shown.isValid())
        {
            g.setColour (muted);
            g.drawText ("No preset selected", area, juce::Justification::centredLeft);
            return;
        }

        g.setColour (text);
        g.setFont (juce::Font (20.0f, juce::Font::bold));
        g.drawText (shown[nameProperty].toString(), area.removeFromTop (30), juce::Justification::centredLeft);
        g.setFont (14.0f);
        g.setColour (muted);
        g.drawText (shown[categoryProperty].toString() + " by " + shown[authorProperty].toString(),
            area.removeFromTop (22), juce::Justification::centredLeft);
    }

private:
    juce::ValueTree shown;
};

/** The five stage thumbnails of one analysis, one above the other, with the transients marked. */
class StagesView : public juce::Component
{
public:
    // Runs the whole analysis in the constructor. It builds 4 seconds of stereo drum loop at 44.1
    // kHz, wraps it in an in-memory WAV reader and asks the detector for thumbnails of its stages,
    // with transients closer than 60 ms merged.
    StagesView()
    {
        TransientDetector::Options options;
        options.createThumbnails = true;
        options.mergeTimeMs = 60.0;
        detector = std::make_unique<TransientDetector> (
            makeWavReader (makeDrumLoop (4.0, sampleRate, 2), sampleRate), options);

        // readNextBlock is called until it returns false, so every block has been processed and
        // every thumbnail filled before the transients are read.
        while (detector->readNextBlock())
        {
        }

        // A copy of the transients, taken once, which paint then draws on every row.
        transients = detector->getTransients();
    }

    void paint (juce::Graphics& g) override
    {
        static const char* const stageNames[] = { "filtered", "absolute", "fast envelope", "held envelope", "peaks" };
        g.fillAll (juce::Colour (0xff121418));
        auto area = getLocalBounds().reduced (8);
        // Each stage gets an equal share of the inset height; any remainder of the integer
        // division is left empty at the bottom.
        const auto rowHeight = area.getHeight() / TransientDetector::numStages;

        for (int stage = 0; stage < TransientDetector::numStages; ++stage)
        {
            auto row = area.removeFromTop (rowHeight).reduced (0, 3);
            g.setColour (panel);
            g.fillRect (row);
            auto thumbnail = detector->getThumbnail (stage);
            g.setColour (accent);
            // Only channel 0 is drawn; both channels hold the same samples because makeDrumLoop
            // writes every channel alike.
            thumbnail->drawChannel (g, row, 0.0, thumbnail->getTotalLength(), 0, 1.0f);
            g.setColour (text);
            g.setFont (13.0f);
            g.drawText (stageNames[stage], row.reduced (6, 2), juce::Justification::topLeft);

            g.setColour (juce::Colours::orange.withAlpha (0.7f));

            for (const auto& transient : transients)
            {
                // A transient's time is scaled by the thumbnail's total length onto the row. In
                // the 900-pixel view the row is 884 wide, so a transient at 1 s of 4 s lands at
                // row.getX() + 221.
                const auto x
                    = row.getX() + (float) (transient.time / thumbnail->getTotalLength()) * (float) row.getWidth();
                g.drawVerticalLine (juce::roundToInt (x), (float) row.getY(), (float) row.getBottom());
            }
        }
    }

private:
    // One rate both for generating the loop and for the WAV file that the detector reads.
    static constexpr double sampleRate = 44100.0;
    std::unique_ptr<TransientDetector> detector;
    juce::Array<TransientDetector::Transient> transients;
};

/** The browser with two filters, a header, a footer counting the shown presets and an info panel. */
class BrowserView : public juce::Component
{
public:
    // Members are built in declaration order, so the look exists before the browser and presets is
    // filled before the browser is given it. In reverse, the browser is destroyed before the look
    // it draws with.
    explicit BrowserView (int numPresets)
        : presets (makePresets (numPresets))
        , browser (presets)
    {
        setLookAndFeel (&look);
        addPropertyFilter (browser, categoryProperty, juce::Colour (0xffe0a030));
        addPropertyFilter (browser, authorProperty, juce::Colour (0xff3fa7ff));
        browser.setPresetComparator (compareNames);

        auto header = std::make_unique<juce::Label> (juce::String(), juce::String (numPresets) + " presets");
        header->setFont (juce::Font (18.0f, juce::Font::bold));
        browser.setHeaderComponent (std::move (header));
        auto footer = std::make_unique<juce::Label>();
        // A raw pointer is kept before ownership moves to the browser, so that updateFooter can
        // still reach the label.
        footerLabel = footer.get();
        browser.setFooterComponent (std::move (footer));
        browser.setInfoComponent (std::make_unique<PresetInfo>());
        // The footer count is refreshed on every selection, which is when a filter change shows up
        // in the demo.
        browser.onPresetSelected = [this] (const juce::ValueTree&) { updateFooter(); };
        addAndMakeVisible (browser);
    }

    // The look is detached before the members are destroyed, so no component is left pointing at a
    // destroyed look and feel.
    ~BrowserView() override { setLookAndFeel (nullptr); }

    /** Picks a few values as a user would, so that a still picture shows filtering at work. */
    void selectSomeValues()
    {
        // Flips rows 1 and 2 in the first filter found and row 0 in the second, as clicks would.
        // This relies on at least two filters, each with a list box among its children.
        auto filters = getFilterComponents();
        childListBoxOf (*filters[0])->flipRowSelection (1);
        childListBoxOf (*filters[0])->flipRowSelection (2);
        childListBoxOf (*filters[1])->flipRowSelection (0);

        // The fourth shown preset, or the last when fewer are left.
        if (const auto& shown = browser.getShownPresets(); ! shown.isEmpty())
            browser.selectPreset (*shown[juce::jmin (3, shown.size() - 1)]);

        // selectPreset may not reach onPresetSelected, and when nothing is shown no preset is
        // selected at all, so the footer is updated here as well.
        updateFooter();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff121418)); }
    void resized() override { browser.setBounds (getLocalBounds()); }

private:
    // Collects the browser's filter columns by type in child order, because the browser is asked
    // for no list of them.
    juce::Array<PresetBrowser::FilterComponent*> getFilterComponents()
    {
        juce::Array<PresetBrowser::FilterComponent*> found;

        for (auto* child : browser.getChildren())
            if (auto* filter = dynamic_cast<PresetBrowser::FilterComponent*> (child))
                found.add (filter);

        return found;
    }

    static juce::ListBox* childListBoxOf (juce::Component& component)
    {
        for (auto* child : component.getChildren())
            if (auto* list = dynamic_cast<juce::ListBox*> (child))
                return list;

        return nullptr;
    }

    void updateFooter()
    {
        // dontSendNotification updates the text without announcing the change to listeners.
        footerLabel->setText (juce::String (browser.getShownPresets().size()) + " shown", juce::dontSendNotification);
    }

    DemoLook look;
    juce::ValueTree presets;
    PresetBrowser browser;
    juce::Label* footerLabel = nullptr;
};

/** Prints the file's path when it was written whole, or why not on the error output. */
bool writePng (juce::Component& component, const juce::File& file)
{
    // A snapshot of the whole component with its children at scale 1, so the PNG has the
    // component's own pixel size.
    const auto written = velmarine_tools::writePngFile (
        component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), file);

    if (written.failed())
    {
        std::fprintf (stderr, "%s\n", written.getErrorMessage().toRawUTF8());
        return false;
    }

    std::printf ("%s\n", file.getFullPathName().toRawUTF8());
    return true;
}

// Hosts a fixed 900 by 920 layout, with the browser in the top 520 pixels and the stage thumbnails
// in the 400 pixels below.
class DemoWindow : public juce::DocumentWindow
{
public:
    explicit DemoWindow (int numPresets)
        : juce::DocumentWindow ("Preset browser demo", juce::Colours::black, allButtons)
    {
        auto content = std::make_unique<juce::Component>();
        browserView = std::make_unique<BrowserView> (numPresets);
        content->addAndMakeVisible (*browserView);
        content->addAndMakeVisible (stages);
        browserView->setBounds (0, 0, 900, 520);
        stages.setBounds (0, 520, 900, 400);
        content->setSize (900, 920);
        setContentOwned (content.release(), true);
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    // Closing the window ends the application; shutdown then releases it.
    void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }

private:
    std::unique_ptr<BrowserView> browserView;
    // A plain member, so the stage analysis runs as the window is constructed, before the
    // constructor body.
    StagesView stages;
};

class DemoApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Preset browser demo"; }
    const juce::String getApplicationVersion() override { return VELMARINE_DEMO_VERSION; }

    void initialise (const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        // "--presets N" is clamped to 0..100000, so "--presets 250000" gives 100000. A missing or
        // non-numeric value yields 0, because StringArray returns an empty string past its end.
        // Without the flag there are 300 presets.
        const auto presetsIndex = arguments.indexOf ("--presets");
        const auto numPresets
            = presetsIndex >= 0 ? juce::jlimit (0, 100000, arguments[presetsIndex + 1].getIntValue()) : 300;
        const auto pngIndex = arguments.indexOf ("--png");

        // Without --png the demo stays interactive, and the window lives until shutdown.
        if (pngIndex < 0)
        {
            window = std::make_unique<DemoWindow> (numPresets);
            return;
        }

        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[pngIndex + 1]);
        // Creating the folder also succeeds when it exists. A failure is reported but the writes
        // are still tried, and each reports its own error.
        bool allWritten = folder.createDirectory().wasOk();

        if (! allWritten)
            std::fprintf (stderr, "Cannot create %s\n", folder.getFullPathName().toRawUTF8());

        BrowserView browserView (numPresets);
        browserView.setSize (900, 520);
        browserView.selectSomeValues();
        // writePng comes first in the &&, so it runs even after an earlier failure, and a single
        // failure makes the status 1.
        allWritten = writePng (browserView, folder.getChildFile ("preset-browser.png")) && allWritten;

        StagesView stages;
        stages.setSize (900, 400);
        allWritten = writePng (stages, folder.getChildFile ("transient-stages.png")) && allWritten;

        // The return value is set before quit so that the process exits with it.
        setApplicationReturnValue (allWritten ? 0 : 1);
        quit();
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<DemoWindow> window;
};
} // namespace

START_JUCE_APPLICATION (DemoApplication)
