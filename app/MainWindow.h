#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The application's main window: native title bar, resizable, centred. */
class MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& title);

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
