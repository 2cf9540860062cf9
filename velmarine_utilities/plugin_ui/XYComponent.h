#pragma once

namespace velmarine_utilities
{
/** An XY pad: a dot the user drags over a rectangle, giving two values from 0 to 1 (x from the left
    edge, y from the bottom edge). It draws nothing itself: the first look and feel among its own
    and its parents' that implements XYComponent::LookAndFeelMethods draws it.

    Message thread only. The pad reads its "dotRadius" property (10 when absent): the dot moves in
    the pad's bounds less half that radius on every side, so a dot at a corner stays inside. */
class XYComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7000200,
        outlineColourId = 0x7000201,
        gridColourId = 0x7000202,
        dotColourId = 0x7000203
    };

    /** What a look and feel implements to draw the pad. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        /** Draws the whole pad: background, frame and grid over the pad's local bounds, and the dot
            at (x, y) within area, as proportions of area with y counted from its bottom edge. */
        virtual void drawXYComponent (
            juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y)
            = 0;
    };

    XYComponent();
    ~XYComponent() override;

    float getValueX() const noexcept { return valueX; }
    float getValueY() const noexcept { return valueY; }

    /** Moves the dot; values are limited to 0…1 (a value that is not a number becomes 0).
        onValuesChange is called when a value changed and notification is not dontSendNotification. */
    void setValues (float newX, float newY, juce::NotificationType notification = juce::sendNotificationSync);

    /** Called on the message thread after the user or setValues moved the dot. */
    std::function<void()> onValuesChange;

    /** The rectangle the dot moves in. */
    juce::Rectangle<float> getDotArea() const;

    /** The dot's centre for the proportions x and y of area, y from its bottom edge; proportions are
        limited to 0…1 so that a dot is never drawn outside its area or at a position that is not a
        number. */
    static juce::Point<float> getDotCentre (juce::Rectangle<float> area, float x, float y);

    /** The first look and feel, of this pad and then of each parent in turn, that draws pads. */
    LookAndFeelMethods* findDrawingMethods();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

private:
    void moveDotTo (juce::Point<float> position);

    float valueX = 0.5f, valueY = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYComponent)
};
} // namespace velmarine_utilities
