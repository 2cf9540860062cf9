/*
 * A plain window: an empty content component, the default background, a native title bar,
 * resizable from 800×600 to 3200×2400, opened centred at 950×680; closing it asks the application
 * to quit.
 */
#include "MainWindow.h"

MainWindow::MainWindow (const juce::String& title)
    : juce::DocumentWindow (title,
        juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new juce::Component(), false);
    setResizable (true, false);
    setResizeLimits (800, 600, 3200, 2400);
    centreWithSize (950, 680);
    setVisible (true);
}

void MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
