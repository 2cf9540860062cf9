#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** A dark, see-through cover over its parent that keeps clicks from the panels below and shows one
    component in its middle at that component's own size (never scaled), re-centred whenever the
    component moves or changes its size. Owns the component. Message thread only. */
class ComponentOverlay : public juce::Component, private juce::ComponentListener
{
public:
    explicit ComponentOverlay (std::unique_ptr<juce::Component> content);
    ~ComponentOverlay() override;

    juce::Component& getContent() const noexcept { return *content; }

    void paint (juce::Graphics&) override;
    void resized() override;

    /** How much of the background colour's opacity the cover keeps. */
    static constexpr float coverOpacity = 0.3f;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    std::unique_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentOverlay)
};
