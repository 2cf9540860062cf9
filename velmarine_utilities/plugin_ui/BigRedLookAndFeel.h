#pragma once

namespace velmarine_utilities
{
/** A skin of pale blue menus and combo boxes with dark blue text and dark grey controls: buttons
    are rounded caps with the caption along the bottom edge, toggle buttons add a round lamp above
    the cap, knobs have a ring of lit tick segments (lit from the slider's "center" to its value), a
    ten-tooth cap and a pointer, faders light a strip of lamp segments behind the thumb, and the XY
    pad's dot size comes from the pad's "dotRadius".

    Install it on a plug-in editor (marked with the "pluginEditor" property); it must outlive every
    component that uses it. Message thread only. */
class BigRedLookAndFeel : public juce::LookAndFeel_V4, public XYComponent::LookAndFeelMethods
{
public:
    /** Served by name from getTypefaceForFont; empty unless an owner adds typefaces. */
    SkinTypefaces typefaces;

    BigRedLookAndFeel();
    ~BigRedLookAndFeel() override;

    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
        bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
        bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
        int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
        float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    void drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
        const juce::Justification& position, juce::GroupComponent& group) override;

    void drawXYComponent (
        juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y) override;

    /** The knob cap: a ten-tooth outline with a notch pointing straight up, built on first use and
        shared by every instance for the life of the program. */
    static const juce::Path& getCapOutline();

private:
    void drawButtonCap (juce::Graphics& g, juce::Button& button);
    void drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Colour textColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BigRedLookAndFeel)
};
} // namespace velmarine_utilities
