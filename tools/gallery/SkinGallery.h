#pragma once

#include "GallerySkins.h"

namespace velmarine_gallery
{
/** One skin on every widget it draws: text and toggle buttons in each state and shape, combo
    boxes, every slider style with the "center" and "inset" properties and several intervals, flat
    and bevelled group boxes and an XY pad. The page is the plug-in editor: it carries the
    "pluginEditor" property and owns the skin, which outlives every widget. Message thread only. */
class SkinPage : public juce::Component
{
public:
    explicit SkinPage (const GallerySkin& skin);
    ~SkinPage() override;

    static constexpr int pageWidth = 1180;
    static constexpr int pageHeight = 620;

    const juce::String& getSkinName() const noexcept { return skinName; }

    /** Every widget on the page; each is named for what it shows. */
    juce::Array<juce::Component*> getWidgets() const;

    void paint (juce::Graphics& g) override;

private:
    template <typename WidgetType>
    WidgetType& add (const juce::String& name, juce::Rectangle<int> bounds, std::unique_ptr<WidgetType> widget);

    void addButtons();
    void addComboBoxesAndLinearSliders();
    void addVerticalAndRotarySliders();
    void addGroupsAndPad();

    const juce::String skinName;
    std::unique_ptr<juce::LookAndFeel> skin;
    juce::OwnedArray<juce::Component> widgets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinPage)
};

/** Every skin's page, one under the other. */
class SkinGallery : public juce::Component
{
public:
    SkinGallery();
    ~SkinGallery() override;

    void resized() override;

private:
    juce::OwnedArray<SkinPage> pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinGallery)
};

/** Renders one skin's page. */
juce::Image renderSkinPage (const GallerySkin& skin);

/** Writes one PNG per skin, named after it, into the folder (created when missing). Stops at the
    first file that cannot be written whole, and names it. */
juce::Result writeSkinPngs (const juce::File& folder);
} // namespace velmarine_gallery
