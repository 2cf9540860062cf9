#pragma once

namespace velmarine_utilities
{
/** The DDBass skin: dark brown and amber, in its own typeface (DM Sans Medium, compiled into the
    library, which the constructor also makes the default sans-serif typeface). Buttons are soft
    rounded pads with a highlight line, combo boxes rounded boxes with a bevel line, linear sliders
    thin grooves with ticks and a round thumb, rotary sliders notched black knobs inside a ring
    that shows the value, groups panels with a title and a divider.

    Install it on a plug-in editor (with the "pluginEditor" property) or on single widgets; buttons
    read "inset", sliders "inset", "center", "showValueText" and "font", groups "flat" and
    "roundRadius". Message thread only; it must outlive the components that use it. */
class DDBassLookAndFeel : public juce::LookAndFeel_V4, public XYComponent::LookAndFeelMethods
{
public:
    DDBassLookAndFeel();
    ~DDBassLookAndFeel() override;

    /** Typefaces served by name from getTypefaceForFont: DM Sans Medium, named "DM Sans". */
    SkinTypefaces typefaces;

    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
        bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;

    juce::Font getPopupMenuFont() override;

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
    /** A pad in the button's key area (the top of a button taller than wide). */
    static void drawButtonShape (juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown);

    /** A pad in area: a glow round a lit pad with an "inset", a radial body, a black rim and a
        highlight line near its top edge. */
    static void drawButtonShape (juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown,
        juce::Rectangle<float> area);

    /** A rounded box body in colour with a black outline and a light bevel line below it. */
    static void drawComboBoxShape (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DDBassLookAndFeel)
};
} // namespace velmarine_utilities
