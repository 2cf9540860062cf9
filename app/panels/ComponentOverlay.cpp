/*
 * Covers its parent with a faded background colour and keeps one owned component centred at its
 * own size, centring it again whenever that component moves or is resized.
 */
#include "panels/ComponentOverlay.h"

#include "state/AppColours.h"

ComponentOverlay::ComponentOverlay (std::unique_ptr<juce::Component> contentToShow)
    : content (std::move (contentToShow))
{
    addAndMakeVisible (*content);
    content->addComponentListener (this);
}

ComponentOverlay::~ComponentOverlay()
{
    content->removeComponentListener (this);
}

void ComponentOverlay::paint (juce::Graphics& g)
{
    g.fillAll (AppColours::background.withMultipliedAlpha (coverOpacity));
}

void ComponentOverlay::resized()
{
    const auto placed
        = juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize)
              .appliedTo (content->getLocalBounds().toDouble(), getLocalBounds().toDouble());
    // Only the position changes, so the callback this triggers sets the same bounds and goes no
    // further.
    content->setBounds ((int) placed.getX(), (int) placed.getY(), content->getWidth(), content->getHeight());
}

void ComponentOverlay::componentMovedOrResized (juce::Component&, bool, bool)
{
    resized();
}
