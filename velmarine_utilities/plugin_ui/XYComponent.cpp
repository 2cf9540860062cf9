/*
 * An XY pad that stores two clamped proportions, turns mouse positions into them within the dot
 * area, and leaves all drawing to the first look and feel up its parent chain that implements the
 * drawing interface. Mouse down and drag go through moveDotTo to setValues, which clamps, repaints
 * and notifies only when a value changed.
 */
namespace velmarine_utilities
{
XYComponent::XYComponent()
{
    // This repaints on mouse enter, exit, down and up, so a look and feel can show hover and
    // pressed states.
    setRepaintsOnMouseActivity (true);
}

XYComponent::~XYComponent() = default;

void XYComponent::setValues (float newX, float newY, juce::NotificationType notification)
{
    newX = SkinFrame::limitProportion (newX);
    newY = SkinFrame::limitProportion (newY);

    // Equal values return early, with no repaint or callback, so a drag held past an edge sends
    // nothing more.
    if (newX == valueX && newY == valueY)
        return;

    valueX = newX;
    valueY = newY;
    repaint();

    // The callback runs after the values are stored, so it reads the new ones.
    if (notification != juce::dontSendNotification && onValuesChange != nullptr)
        onValuesChange();
}

juce::Rectangle<float> XYComponent::getDotArea() const
{
    // With the default radius of 10, a 100×100 pad gives a 90×90 area at (5, 5).
    return getLocalBounds().toFloat().reduced (SkinProperties::getDotRadius (*this) * 0.5f);
}

juce::Point<float> XYComponent::getDotCentre (juce::Rectangle<float> area, float x, float y)
{
    // Here y is flipped: proportion 1 lands on the top edge and 0 on the bottom.
    return { area.getX() + area.getWidth() * SkinFrame::limitProportion (x),
        area.getY() + area.getHeight() - area.getHeight() * SkinFrame::limitProportion (y) };
}

XYComponent::LookAndFeelMethods* XYComponent::findDrawingMethods()
{
    for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&c->getLookAndFeel()))
            return methods;

    return nullptr;
}

void XYComponent::paint (juce::Graphics& g)
{
    // When no look and feel is found, nothing is drawn, not even the background.
    if (auto* methods = findDrawingMethods())
        methods->drawXYComponent (g, *this, getDotArea(), valueX, valueY);
}

void XYComponent::mouseDown (const juce::MouseEvent& event)
{
    moveDotTo (event.position);
}

void XYComponent::mouseDrag (const juce::MouseEvent& event)
{
    moveDotTo (event.position);
}

void XYComponent::moveDotTo (juce::Point<float> position)
{
    const auto area = getDotArea();

    // An area without width or height has no proportions to give: that value stays.
    const auto x = area.getWidth() > 0.0f ? (position.x - area.getX()) / area.getWidth() : valueX;
    // With the area at y = 5 and a height of 90, a pointer at y = 50 gives (95 − 50) / 90 = 0.5.
    // Positions outside the area are clamped by setValues.
    const auto y = area.getHeight() > 0.0f ? (area.getBottom() - position.y) / area.getHeight() : valueY;
    setValues (x, y);
}
} // namespace velmarine_utilities
