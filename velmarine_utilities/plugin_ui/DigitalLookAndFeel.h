#pragma once

namespace velmarine_utilities
{
/** The Digital skin: a dark device panel with light grey text, grey-green display fields for text
    editors, combo boxes and popup menus, square framed keys that light up orange, a dial with a
    thin blue ring and a layered knob, a fader with a scale from the slider's interval, and an XY
    pad with a shaded puck.

    Install it on a plug-in editor (with the "pluginEditor" property) or on single widgets; sliders
    read "inset", "center", "showValueText" and "font", groups "flat" and "roundRadius". Message
    thread only; it must outlive the components that use it. */
class DigitalLookAndFeel : public juce::LookAndFeel_V4, public XYComponent::LookAndFeelMethods
{
public:
    DigitalLookAndFeel();
    ~DigitalLookAndFeel() override;

    /** Typefaces served by normalised name and style from getTypefaceForFont; empty unless an owner
        adds some. */
    SkinTypefaces typefaces;

    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
        bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;

    /** The font of the combo box drawn last, so a popup menu opened from a box matches it; the
        default font before any box has been drawn. */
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

    /** A key in r: black frames round a shaded ring, and a face that lights up (with a rim in the
        tick colour) while the button is on. */
    static void drawButtonBox (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> r);

    /** drawButtonBox in the button's key area (the top of a button taller than wide). */
    static void drawToggleButtonBox (
        juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown);

    /** The button's text in colour, under the key of a tall button or over a wide one. */
    static void drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Colour colour);

    /** A display field in r with a 1-pixel frame and, if drawArrow, a small arrow at its right end. */
    static void drawComboBoxBody (juce::Graphics& g, juce::ComboBox& box, juce::Rectangle<float> r, bool drawArrow);

private:
    juce::Font comboBoxFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DigitalLookAndFeel)
};
} // namespace velmarine_utilities
