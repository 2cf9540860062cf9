/*
 * Sets the application's look. The constructor installs the bundled Open Sans typeface as the
 * default sans-serif face, the application colour scheme and a set of colour overrides, and the
 * drawing methods read those colours back through findColour. A button whose properties hold a
 * count is drawn as a count button: a faint fill only while toggled on, and the number to the left
 * of its text. Other buttons get a vertical gradient with an outline. Tick boxes are rounded
 * squares, and progress bars that are not square are drawn flat, with moving stripes when the
 * progress is unknown.
 */
#include "look/DownloadManagerLookAndFeel.h"

#include "Resources.h"
#include "state/AppColours.h"
#include "state/Identifiers.h"

namespace
{
using Scheme = juce::LookAndFeel_V4::ColourScheme;

/** A button's colour with the emphasis of keyboard focus and the dimming of a disabled button. */
juce::Colour withButtonState (const juce::Colour& colour, const juce::Button& button)
{
    // Focus raises saturation by a tenth, and a disabled button is drawn at half its alpha; a
    // focused, disabled button gets both.
    return colour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.1f : 1.0f)
        .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
}
} // namespace

DownloadManagerLookAndFeel::DownloadManagerLookAndFeel()
    : typeface (juce::Typeface::createSystemTypefaceFor (
        Resources::OpenSansRegular_ttf, (size_t) Resources::OpenSansRegular_ttfSize))
{
    // The typeface member keeps the face alive for as long as this look and feel, so every font
    // that names no typeface uses Open Sans.
    setDefaultSansSerifTypeface (typeface);

    const auto scheme = getApplicationColourScheme();
    setColourScheme (scheme);

    // These overrides must come after setColourScheme, because LookAndFeel_V4 resets its colour
    // IDs from the scheme when a scheme is set, which would overwrite them.
    const std::pair<int, juce::Colour> overrides[] = {
        { juce::ScrollBar::thumbColourId, scheme.getUIColour (Scheme::defaultFill).withMultipliedAlpha (0.5f) },
        { juce::TextButton::buttonColourId, AppColours::blue },
        { juce::TextButton::buttonOnColourId, AppColours::lightBlue },
        { juce::ToggleButton::tickColourId, AppColours::green.withMultipliedAlpha (0.7f) },
        { juce::ToggleButton::tickDisabledColourId,
            scheme.getUIColour (Scheme::defaultText).withMultipliedAlpha (0.2f) },
        { juce::ProgressBar::backgroundColourId, AppColours::blue.withMultipliedAlpha (0.2f) },
        { juce::ProgressBar::foregroundColourId, AppColours::blue },
        { juce::ListBox::backgroundColourId, juce::Colours::transparentWhite },
        { juce::PropertyComponent::backgroundColourId, juce::Colours::transparentBlack },
        { juce::TextPropertyComponent::backgroundColourId, AppColours::background.withMultipliedAlpha (0.5f) },
        { juce::TextPropertyComponent::textColourId, AppColours::lightBlue },
        { juce::TextPropertyComponent::outlineColourId, juce::Colours::transparentBlack },
    };

    for (const auto& [colourId, colour] : overrides)
        setColour (colourId, colour);
}

DownloadManagerLookAndFeel::~DownloadManagerLookAndFeel() = default;

juce::LookAndFeel_V4::ColourScheme DownloadManagerLookAndFeel::getApplicationColourScheme()
{
    // The nine colours in ColourScheme's order: window background, widget background, menu
    // background, outline, default text, default fill, highlighted text, highlighted fill and menu
    // text.
    return { AppColours::background, AppColours::panel, AppColours::panel.brighter (0.2f), juce::Colours::black,
        AppColours::white, AppColours::grey, AppColours::white,
        AppColours::background.overlaidWith (AppColours::white40), AppColours::white };
}

bool DownloadManagerLookAndFeel::isCountButton (const juce::Button& button)
{
    // Any value under IDs::count marks a count button, including a count of 0.
    return button.getProperties().contains (IDs::count);
}

void DownloadManagerLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
    const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Count buttons ignore the highlighted and down states.
    if (isCountButton (button))
    {
        drawCountButtonBackground (g, button, backgroundColour);
        return;
    }

    const auto area = button.getLocalBounds().toFloat();
    auto baseColour = withButtonState (backgroundColour, button);

    // Pressing contrasts more than hovering (0.2 against 0.05), so a click stays visible while the
    // pointer is over the button.
    if (shouldDrawButtonAsDown)
        baseColour = baseColour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (0.05f);

    // The gradient runs from the base colour at the top to the same colour 20% darker at the
    // bottom.
    g.setGradientFill (
        juce::ColourGradient::vertical (baseColour, area.getY(), baseColour.darker (0.2f), area.getBottom()));
    g.fillRect (area);

    // The outline takes the combo box outline colour, so buttons and combo boxes share one border.
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (area, 1.0f);
}

void DownloadManagerLookAndFeel::drawCountButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour)
{
    // An untoggled count button draws no background, so its parent shows through.
    if (! button.getToggleState())
        return;

    g.fillAll (withButtonState (backgroundColour, button).withMultipliedAlpha (0.1f));
}

void DownloadManagerLookAndFeel::drawButtonText (
    juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (isCountButton (button))
        drawCountButtonText (g, button);
    else
        juce::LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void DownloadManagerLookAndFeel::drawCountButtonText (juce::Graphics& g, juce::TextButton& button)
{
    const auto count = (int) button.getProperties()[IDs::count];
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    auto bounds = button.getLocalBounds();
    // The count column is wide enough for five digits but never wider than the button; on a
    // 40-pixel button with a 50-pixel "00000", the count takes all 40 pixels and the text gets
    // none.
    const auto countWidth = juce::jmin (font.getStringWidth ("00000"), bounds.getWidth());
    g.drawFittedText (juce::String (count), bounds.removeFromLeft (countWidth), juce::Justification::centred, 2);

    // The 5-pixel gap is clamped in the same way, so removeFromLeft never takes more than is left.
    bounds.removeFromLeft (juce::jmin (5, bounds.getWidth()));
    g.drawFittedText (button.getButtonText(), bounds, juce::Justification::centredLeft, 2);
}

void DownloadManagerLookAndFeel::drawTickBox (
    juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked, bool, bool, bool)
{
    // An unticked box is filled in the disabled-tick colour rather than outlined; the highlight
    // and down flags are not used.
    if (! ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
        g.fillRoundedRectangle (x, y, w, h, 3.0f);
        return;
    }

    g.setColour (component.findColour (juce::ToggleButton::tickColourId));
    g.fillRoundedRectangle (x, y, w, h, 3.0f);

    g.setColour (component.findColour (juce::ToggleButton::textColourId));
    // The tick is inset by 3 pixels on each side, and jmax keeps the fitted size at zero or more
    // for boxes under 6 pixels.
    const auto tick = getTickShape (0.75f);
    g.fillPath (tick,
        tick.getTransformToScaleToFit (x + 3.0f, y + 3.0f, juce::jmax (0.0f, w - 6.0f), juce::jmax (0.0f, h - 6.0f),
            false, juce::Justification::centred));
}

void DownloadManagerLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& progressBar, int width,
    int height, double progress, const juce::String& textToShow)
{
    // Square bars keep LookAndFeel_V4's drawing, which draws them as circular progress.
    if (width == height)
    {
        juce::LookAndFeel_V4::drawProgressBar (g, progressBar, width, height, progress, textToShow);
        return;
    }

    const auto background = progressBar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = progressBar.findColour (juce::ProgressBar::foregroundColourId);
    const auto area = progressBar.getLocalBounds().toFloat();

    g.setColour (background);
    g.fillRect (area);

    // Progress outside 0 to 1, such as -1, means the progress is unknown. A progress of 0.25 on a
    // 200-pixel bar fills 50 pixels.
    if (progress >= 0.0 && progress <= 1.0)
    {
        g.setColour (foreground);
        g.fillRect (area.withWidth ((float) progress * area.getWidth()));
    }
    else if (width > 0 && height > 0)
    {
        // Unknown progress: stripes that move each time the bar repaints.
        const auto stripeWidth = 2.0f * (float) height;
        // The offset steps one pixel every 15 ms and wraps at twice the height, which is exactly
        // one stripe width, so the pattern moves without a jump. At a height of 10, stripes are 20
        // pixels wide and the offset runs from 0 to 19.
        const auto offset = (float) ((int) (juce::Time::getMillisecondCounter() / 15) % (2 * height));

        juce::Path stripes;

        // Each stripe is a slanted band half a stripe wide, with an equal gap after it. The loop
        // starts left of the bar and runs one stripe past its right edge, so shifted stripes still
        // cover both ends.
        for (auto x = -offset; x < (float) width + stripeWidth; x += stripeWidth)
            stripes.addQuadrilateral (
                x, 0.0f, x + stripeWidth / 2, 0.0f, x, (float) height, x - stripeWidth / 2, (float) height);

        // A cleared image filled with the foreground colour is tiled at 0.85 opacity, so the
        // stripes are slightly see-through.
        juce::Image stripeFill (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics imageGraphics (stripeFill);
            imageGraphics.setColour (foreground);
            imageGraphics.fillRect (area);
        }

        g.setTiledImageFill (stripeFill, 0, 0, 0.85f);
        g.fillPath (stripes);
    }

    // Text is drawn only on bars taller than 8 pixels, at 60% of the height; a 20-pixel bar gets a
    // 12-point font.
    if (textToShow.isNotEmpty() && height > 8)
    {
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.6f);
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}
