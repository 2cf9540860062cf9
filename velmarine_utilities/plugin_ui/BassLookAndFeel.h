#pragma once

namespace velmarine_utilities
{
/** The Bass skin: a dark red-and-pink palette, round push buttons of concentric discs, rounded
    combo boxes, linear sliders with a dotted scale and a shaded fader cap, and rotary knobs of
    layered discs with a ring and a pointer. Bass2LookAndFeel and Bass3LookAndFeel keep all of it
    but the rotary knob.

    Install it on a plug-in editor (with the "pluginEditor" property) or on single widgets; sliders
    read "inset" and "center", groups "flat" and "roundRadius". Message thread only; it must outlive
    the components that use it. */
class BassLookAndFeel : public juce::LookAndFeel_V4, public XYComponent::LookAndFeelMethods
{
public:
    BassLookAndFeel();
    ~BassLookAndFeel() override;

    /** Typefaces served by name and style from getTypefaceForFont; empty unless an owner adds some. */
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
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    void drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
        const juce::Justification& position, juce::GroupComponent& group) override;

    void drawXYComponent (
        juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y) override;

    /** Four concentric discs in area: the outer one in the button's text colour, then a ring, an
        inner disc and a centre dot, lit in the tick and button-on colours when the button is on. */
    static void drawRoundButtonShape (
        juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown, juce::Rectangle<float> area);

    /** drawRoundButtonShape in the button's key area (the top of a button taller than wide). */
    static void drawRoundButton (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown);

    /** The button's text in its own text colour, under the key of a tall button or over a wide one. */
    static void drawButtonCaption (juce::Graphics& g, juce::Button& button);

    /** A rounded box with a 1-pixel outline and, if drawArrow, a small arrow at its right end. */
    static void drawComboBoxShape (
        juce::Graphics& g, juce::Component& box, bool drawArrow, juce::Rectangle<float> area);

protected:
    /** What the Bass knobs share: the knob square of side size (top-aligned, centred across), its
        centre, the sweep shortened by π/20 at both ends and the angle of the value on it. */
    struct KnobFrame
    {
        float size = 0.0f;
        juce::Rectangle<float> square;
        float startAngle = 0.0f, endAngle = 0.0f, angle = 0.0f;

        /** The disc of the given diameter centred in the knob square. */
        juce::Rectangle<float> disc (float diameter) const;
    };

    /** Lays out the knob frame and draws its scale dots; an empty frame (size 0) draws nothing. */
    static KnobFrame drawKnobFrame (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider);

    /** The knob's outer discs: the track colour at D / 1.2, black at 0.75 D and face at 0.70833 D. */
    static void drawKnobDiscs (juce::Graphics& g, const KnobFrame& frame, juce::Slider& slider, juce::Colour face);

    /** The soft shadow below a knob: the 0.70833 disc moved down by 0.15 of the knob's size. */
    static void drawKnobShadow (juce::Graphics& g, const KnobFrame& frame);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BassLookAndFeel)
};
} // namespace velmarine_utilities
