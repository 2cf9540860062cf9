/*
 * Builds one page per skin carrying every kind of widget the skin paints, stacks the pages into a
 * gallery, and renders pages to images or PNG files. A SkinPage takes a fresh look-and-feel from
 * its skin entry and sets it on itself before adding widgets, so each child inherits it. Four
 * bands of widgets then go through add, which names each one, shifts it below the title strip and
 * takes ownership. Some widgets are tagged with properties such as center, inset, flat,
 * roundRadius and showValueText. The destructor frees the widgets before detaching the
 * look-and-feel.
 */
#include "SkinGallery.h"

#include <png_file/PngFile.h>

namespace velmarine_gallery
{
namespace
{
// Height of the strip where paint draws the skin name; add shifts every widget down by this
// amount.
constexpr int titleHeight = 24;

std::unique_ptr<juce::Slider> makeSlider (juce::Slider::SliderStyle style, double interval, double value,
    juce::Slider::TextEntryBoxPosition textBox = juce::Slider::NoTextBox)
{
    auto slider = std::make_unique<juce::Slider> (style, textBox);
    // Every slider spans 0 to 1 with the given step; an interval of 0 makes the range continuous.
    slider->setRange (0.0, 1.0, interval);

    if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical)
    {
        // Two-value sliders run from half the value up to the value, so 0.8 gives 0.4 to 0.8.
        slider->setMinAndMaxValues (value * 0.5, value, juce::dontSendNotification);
    }
    else
    {
        slider->setValue (value, juce::dontSendNotification);
    }

    return slider;
}
} // namespace

SkinPage::SkinPage (const GallerySkin& gallerySkin)
    : skinName (gallerySkin.name)
    , skin (gallerySkin.create())
{
    setLookAndFeel (skin.get());
    getProperties().set (velmarine_utilities::SkinProperties::pluginEditor(), true);
    setSize (pageWidth, pageHeight);

    addButtons();
    addComboBoxesAndLinearSliders();
    addVerticalAndRotarySliders();
    addGroupsAndPad();
}

SkinPage::~SkinPage()
{
    // Widgets go first because they still use the skin, which stays alive until no child refers to
    // it.
    widgets.clear();
    setLookAndFeel (nullptr);
}

juce::Array<juce::Component*> SkinPage::getWidgets() const
{
    // Non-owning pointers; the page keeps ownership of every widget.
    return { widgets.begin(), widgets.size() };
}

void SkinPage::paint (juce::Graphics& g)
{
    // The background colour comes from this page's look-and-feel, so each skin fills its own page.
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (getLookAndFeel().findColour (juce::Label::textColourId));
    g.setFont (velmarine_utilities::getPluginFont (*this, 18.0f));
    g.drawText (skinName, getLocalBounds().removeFromTop (titleHeight).reduced (10, 0), juce::Justification::left);
}

template <typename WidgetType>
WidgetType& SkinPage::add (const juce::String& name, juce::Rectangle<int> bounds, std::unique_ptr<WidgetType> widget)
{
    // Added before it is sized, so that its layout comes from the skin.
    widget->setName (name);
    addAndMakeVisible (*widget);
    widget->setBounds (bounds.translated (0, titleHeight));
    // OwnedArray::add returns the pointer it now owns; the cast restores the widget's type for
    // callers.
    return *static_cast<WidgetType*> (widgets.add (widget.release()));
}

void SkinPage::addButtons()
{
    // Each kind of button in the same states and shapes, side by side.
    const auto addRow = [this] (const juce::String& kind, int left, auto makeButton)
    {
        struct Shape
        {
            const char* name;
            juce::Rectangle<int> bounds;
        };

        // Each x is relative to the row's left edge. Tall starts at y 0 while the others start at
        // 10, and Disabled on sits under Disabled.
        const Shape shapes[] = {
            { "Off", { 0, 10, 80, 40 } },
            { "On", { 88, 10, 80, 40 } },
            { "Pressed", { 176, 10, 80, 40 } },
            { "Disabled", { 264, 10, 80, 40 } },
            { "Tall", { 352, 0, 40, 100 } },
            { "Wide", { 400, 10, 160, 40 } },
            { "Disabled on", { 264, 58, 80, 40 } },
        };

        for (const auto& shape : shapes)
        {
            auto& button = add (kind + " " + shape.name, shape.bounds.translated (left, 0), makeButton (shape.name));
            const juce::String name (shape.name);
            // Only On and Disabled on start toggled; Disabled starts off.
            button.setToggleState (name.endsWith ("On") || name.endsWith ("on"), juce::dontSendNotification);
            button.setEnabled (! name.startsWith ("Disabled"));

            // Forces the pressed look without any mouse input.
            if (name == "Pressed")
                button.setState (juce::Button::buttonDown);
        }
    };

    addRow ("Text button", 10, [] (const char* text) { return std::make_unique<juce::TextButton> (text); });
    // The toggle row starts at x 600, past the text row's right edge at 10 + 560 = 570.
    addRow ("Toggle button", 600, [] (const char* text) { return std::make_unique<juce::ToggleButton> (text); });
}

void SkinPage::addComboBoxesAndLinearSliders()
{
    constexpr int top = 112;

    for (const auto enabled : { true, false })
    {
        auto box = std::make_unique<juce::ComboBox>();
        box->addItemList ({ "Sine", "Saw", "Square", "Noise" }, 1);
        // Item ids start at 1, so id 2 selects Saw.
        box->setSelectedId (2, juce::dontSendNotification);
        box->setEnabled (enabled);
        add (enabled ? "Combo box" : "Combo box disabled", { enabled ? 10 : 180, top + 8, 160, 24 }, std::move (box));
    }

    using S = juce::Slider;
    add ("Linear horizontal", { 350, top, 200, 40 }, makeSlider (S::LinearHorizontal, 0.1, 0.6));
    add ("Bar with text box", { 560, top + 8, 160, 24 }, makeSlider (S::LinearBar, 0.01, 0.4, S::TextBoxLeft));
    add ("Bar without text box", { 730, top + 8, 160, 24 }, makeSlider (S::LinearBar, 0.0, 0.4));
    add ("Two-value horizontal", { 900, top, 200, 40 }, makeSlider (S::TwoValueHorizontal, 0.0, 0.8));
}

void SkinPage::addVerticalAndRotarySliders()
{
    constexpr int top = 170;
    using S = juce::Slider;
    add ("Linear vertical", { 10, top, 40, 170 }, makeSlider (S::LinearVertical, 0.25, 0.3));
    add ("Bar vertical", { 60, top, 30, 170 }, makeSlider (S::LinearBarVertical, 0.0, 0.7));
    add ("Linear vertical center 0.5", { 100, top, 40, 170 }, makeSlider (S::LinearVertical, 0.0, 0.8))
        .getProperties()
        .set ("center", 0.5);

    struct Knob
    {
        const char* name;
        double interval, value;
        float center, inset;
    };

    const Knob knobs[] = {
        { "Rotary interval 0", 0.0, 0.35, 0.0f, 0.0f },
        { "Rotary interval 0.01", 0.01, 0.6, 0.0f, 0.0f },
        { "Rotary interval 0.25", 0.25, 0.75, 0.0f, 0.0f },
        { "Rotary interval 1", 1.0, 1.0, 0.0f, 0.0f },
        { "Rotary center 0.5", 0.0, 0.8, 0.5f, 0.0f },
        { "Rotary center 0.5 at 0.5", 0.1, 0.5, 0.5f, 0.0f },
        { "Rotary inset 20", 0.1, 0.4, 0.0f, 20.0f },
    };

    // Knobs step 120 to the right from x 160, so the seventh knob starts at 880 and ends at 990,
    // inside the 1180-wide page.
    int left = 160;

    for (const auto& knob : knobs)
    {
        auto& slider
            = add (knob.name, { left, top, 110, 110 }, makeSlider (S::RotaryVerticalDrag, knob.interval, knob.value));
        // Every rotary knob gets both properties, set to 0 when unused.
        slider.getProperties().set ("center", knob.center);
        slider.getProperties().set ("inset", knob.inset);
        left += 120;
    }

    add ("Rotary with text box", { 160, top + 120, 110, 140 }, makeSlider (S::Rotary, 0.01, 0.5, S::TextBoxBelow));
    add ("Rotary disabled", { 280, top + 120, 110, 110 }, makeSlider (S::Rotary, 0.1, 0.3)).setEnabled (false);
    add ("Linear horizontal with value text", { 410, top + 150, 200, 40 }, makeSlider (S::LinearHorizontal, 0.01, 0.5))
        .getProperties()
        .set ("showValueText", true);

    auto& inset = add ("Text button inset 4", { 630, top + 145, 90, 50 }, std::make_unique<juce::TextButton> ("Inset"));
    inset.getProperties().set ("inset", 4);
    inset.setToggleState (true, juce::dontSendNotification);
}

void SkinPage::addGroupsAndPad()
{
    constexpr int top = 410;

    struct Group
    {
        const char* name;
        bool flat;
        float roundRadius;
    };

    // The groups start at x 410, 600 and 790, each 180 wide with 10 pixels between them.
    int left = 410;

    for (const auto& group : { Group { "Group flat", true, 0.0f }, Group { "Group bevelled", false, 0.0f },
             Group { "Group rounded", false, 8.0f } })
    {
        auto& component = add (
            group.name, { left, top, 180, 120 }, std::make_unique<juce::GroupComponent> (group.name, group.name));
        component.getProperties().set ("flat", group.flat);
        component.getProperties().set ("roundRadius", group.roundRadius);
        left += 190;
    }

    // The pad rises 40 above the groups to y 370 and starts at x 980, right of the last group,
    // which ends at 970.
    auto& pad = add ("XY pad", { 980, top - 40, 180, 180 }, std::make_unique<velmarine_utilities::XYComponent>());
    pad.setValues (0.7f, 0.3f, juce::dontSendNotification);
}

SkinGallery::SkinGallery()
{
    for (const auto& skin : getGallerySkins())
        addAndMakeVisible (pages.add (std::make_unique<SkinPage> (skin)));

    // At least one page tall, so an empty skin list still gives a nonzero size; 11 skins give 11 ×
    // 620 = 6820.
    setSize (SkinPage::pageWidth, SkinPage::pageHeight * std::max (1, pages.size()));
}

SkinGallery::~SkinGallery() = default;

void SkinGallery::resized()
{
    for (int i = 0; i < pages.size(); ++i)
        pages[i]->setTopLeftPosition (0, i * SkinPage::pageHeight);
}

juce::Image renderSkinPage (const GallerySkin& skin)
{
    // The page is never shown; it is built with a fresh skin and freed after the snapshot.
    SkinPage page (skin);
    // The whole 1180 × 620 page, children included, at scale 1.
    return page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
}

juce::Result writeSkinPngs (const juce::File& folder)
{
    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
        return juce::Result::fail ("Cannot create " + folder.getFullPathName());

    // Returns the first failed write's Result; PNGs written before it stay on disk.
    for (const auto& skin : getGallerySkins())
        if (const auto written
            = velmarine_tools::writePngFile (renderSkinPage (skin), folder.getChildFile (skin.name + ".png"));
            written.failed())
            return written;

    return juce::Result::ok();
}
} // namespace velmarine_gallery
