#pragma once

#include "look/DownloadManagerLookAndFeel.h"
#include "state/AppColours.h"
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace velmarine_test
{
// The plug-in kit's tests have helpers of the same names: these are the panels' own.
inline namespace panel_support
{
/** The application's look and feel as every component's default while the object exists. */
class ScopedApplicationLookAndFeel
{
public:
    ScopedApplicationLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~ScopedApplicationLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    DownloadManagerLookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedApplicationLookAndFeel)
};

/** An opaque image of the given size filled with the backdrop, for drawing into. */
inline juce::Image makeCanvas (int width, int height, juce::Colour backdrop = AppColours::background)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics (image).fillAll (backdrop);
    return image;
}

/** The component drawn as the application's window shows it, over the window's background. Drawn
    over nothing, a saved screenshot loses its white texts in any viewer that shows it on white. */
inline juce::Image renderOnWindowBackground (juce::Component& component)
{
    return renderComponent (component, component.findColour (juce::ResizableWindow::backgroundColourId));
}

/** True when no pixel of the image lets what lies behind it show through. */
inline bool isOpaque (const juce::Image& image)
{
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 255)
                return false;

    return image.isValid();
}

/** What a colour looks like drawn over an opaque backdrop. */
inline juce::Colour over (juce::Colour backdrop, juce::Colour colour)
{
    return backdrop.overlaidWith (colour);
}

/** True when every channel of the two colours differs by at most the tolerance. */
inline bool isCloseTo (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
        && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
}

/** The number of pixels of the area close to the colour. */
inline int countPixelsCloseTo (
    const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 3)
{
    int count = 0;

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            count += isCloseTo (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return count;
}
/** The alert window shown in front, or null. */
inline juce::AlertWindow* findShownAlert()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    return modal.getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0)) : nullptr;
}

/** Runs the message loop until an alert window shows; closes it with the given result and returns
    its title (empty when none showed). */
inline juce::String closeShownAlert (int result = 0, int timeoutMs = 2000)
{
    runMessageLoopUntil ([] { return findShownAlert() != nullptr; }, timeoutMs);
    auto* alert = findShownAlert();

    if (alert == nullptr)
        return {};

    const auto title = alert->getName();
    alert->exitModalState (result);
    runMessageLoopFor (50);
    return title;
}
} // namespace panel_support
} // namespace velmarine_test
