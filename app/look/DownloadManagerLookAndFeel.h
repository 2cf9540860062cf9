#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The application's one look and feel: the dark scheme of the palette, the embedded Open Sans as
    the default typeface, square gradient buttons, green tick boxes and flat progress bars whose
    unknown progress shows moving stripes. Buttons carrying a `count` component property (the side
    panel's list buttons) are drawn as a count beside their text.

    The application makes one at start-up and sets it as the default; message thread only. */
class DownloadManagerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DownloadManagerLookAndFeel();
    ~DownloadManagerLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (
        juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
        bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
        const juce::String& textToShow) override;

    /** A count button's background: nothing while it is off, a faint wash of its colour while on. */
    void drawCountButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour);

    /** A count button's text: the count in a column as wide as "00000", so that counts up to
        99,999 show whole and the texts of all count buttons line up, then the button's text. */
    void drawCountButtonText (juce::Graphics&, juce::TextButton&);

    /** True for a button drawn as a count button: its properties hold `count`. */
    static bool isCountButton (const juce::Button&);

    /** The scheme the constructor installs. */
    static juce::LookAndFeel_V4::ColourScheme getApplicationColourScheme();

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadManagerLookAndFeel)
};
