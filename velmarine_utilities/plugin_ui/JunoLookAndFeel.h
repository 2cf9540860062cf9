#pragma once

namespace velmarine_utilities
{
/** A black and off-white skin: beige push keys that darken towards the bottom under a one-pixel
    light line and a black frame, round indicator lamps on toggle buttons, orange-red text in combo
    boxes and menus, faders drawn as a thin rounded track over ruled ticks with a rectangular cap and
    a soft shadow, and knobs with a ring of long and short ticks (the one at the slider's "center"
    long), a dark knob with a drop shadow, a black rim and a light pointer.

    Install it on a plug-in editor (marked with the "pluginEditor" property); it must outlive every
    component that uses it. Message thread only. */
class JunoLookAndFeel : public juce::LookAndFeel_V4, public XYComponent::LookAndFeelMethods
{
public:
    /** Served by name and style from getTypefaceForFont; empty unless an owner adds typefaces. */
    SkinTypefaces typefaces;

    JunoLookAndFeel();
    ~JunoLookAndFeel() override;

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

private:
    static void drawButtonShape (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown);
    static void drawButtonShape (
        juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown, juce::Rectangle<float> area);
    static void drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Colour textColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JunoLookAndFeel)
};
} // namespace velmarine_utilities
