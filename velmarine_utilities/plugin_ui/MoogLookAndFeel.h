#pragma once

namespace velmarine_utilities
{
/** A dark grey skin with yellow accents: bevelled keys that light orange around a yellow face when
    on, fluted seven-lobe knobs with a light cap, a pointer dot and tick marks, faders drawn as a
    narrow rounded groove with tick marks and a small round thumb, and group frames drawn as
    bevelled panels.

    Install it on a plug-in editor (marked with the "pluginEditor" property); it must outlive every
    component that uses it. Message thread only. */
class MoogLookAndFeel : public juce::LookAndFeel_V4, public XYComponent::LookAndFeelMethods
{
public:
    /** Served by name from getTypefaceForFont; empty unless an owner adds typefaces. */
    SkinTypefaces typefaces;

    MoogLookAndFeel();
    ~MoogLookAndFeel() override;

    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
        bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
        bool shouldDrawButtonAsDown) override;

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

    /** The fluted seven-lobe knob body, built on first use and shared by every instance for the
        life of the program. */
    static const juce::Path& getKnobOutline();

    /** Draws a key in the button's upper part when it is taller than wide, else over all of it. */
    static void drawButtonShape (juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown);

    /** Draws a key in area: lit around its on colour when the button is on, bevelled when off. */
    static void drawButtonShape (juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown,
        juce::Rectangle<float> area);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoogLookAndFeel)
};
} // namespace velmarine_utilities
