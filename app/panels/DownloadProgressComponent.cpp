/*
 * Shows one download's state inside a product row. A lambda timer polls the download twice a
 * second through updateProgress, which reports whether the task still runs. Each tick calls update
 * to recolour the bar and repaint the status text, and the timer stops once the task has ended.
 * The buttons pass clicks straight to the download, and the open and reveal buttons join the strip
 * only when the task reports full progress.
 */
#include "panels/DownloadProgressComponent.h"

#include "look/IconPaths.h"
#include "state/AppColours.h"

namespace
{
constexpr int buttonBorder = 3;
} // namespace

DownloadProgressComponent::DownloadProgressComponent (const juce::ValueTree& downloadTree)
    : download (downloadTree)
    , cancelButton (getCrossIconPath(), buttonBorder)
    , openButton (getOpenFileIconPath(), buttonBorder)
    , revealButton (getRevealFileIconPath(), buttonBorder)
    , timer (
          [this]
          {
              const auto running = download.updateProgress();
              update();

              if (! running)
                  timer.stopTimer();
          })
{
    cancelButton.onClick = [this] { download.cancel(); };
    openButton.onClick = [this] { download.open(); };
    revealButton.onClick = [this] { download.reveal(); };

    timer.startTimerHz (2);
    // Runs the first poll at once, so the strip shows real progress without waiting half a second
    // for the first tick.
    timer.timerCallback();

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (progressBar);
    lookAndFeelChanged();
}

DownloadProgressComponent::~DownloadProgressComponent()
{
    timer.stopTimer();
}

void DownloadProgressComponent::update()
{
    // Nothing here hides the open and reveal buttons again, so once shown they stay for the
    // strip's life.
    if (download.task != nullptr && download.task->progress >= 1.0)
    {
        addAndMakeVisible (openButton);
        addAndMakeVisible (revealButton);
    }

    progressBar.setColour (juce::ProgressBar::foregroundColourId, download.getProgressColour());
    repaint();
}

void DownloadProgressComponent::lookAndFeelChanged()
{
    const auto colour = findColour (juce::Label::textColourId).withMultipliedAlpha (0.8f);

    for (auto* button : { &cancelButton, &openButton, &revealButton })
        button->setColours (colour, colour.withMultipliedAlpha (0.8f), colour.withMultipliedAlpha (0.5f));
}

void DownloadProgressComponent::paint (juce::Graphics& g)
{
    g.fillAll (AppColours::background);
    g.setColour (AppColours::white70);

    auto area = getLocalBounds();
    area.removeFromTop (1);
    area.removeFromBottom (3);
    g.drawFittedText (download.getStatusText(), area, juce::Justification::centredLeft, 1);
}

void DownloadProgressComponent::resized()
{
    auto area = getLocalBounds();
    // Example: at a height of 20, two pixels go at the top and the bar takes the bottom two,
    // leaving 16-pixel square buttons laid from the right edge: cancel, then open, then reveal.
    // Hidden buttons still get their slots, so cancel keeps its place.
    area.removeFromTop (juce::jmin (2, area.getHeight()));
    progressBar.setBounds (area.removeFromBottom (juce::jmin (2, area.getHeight())));

    const auto side = area.getHeight();

    for (auto* button : { &cancelButton, &openButton, &revealButton })
        button->setBounds (area.removeFromRight (side));
}
