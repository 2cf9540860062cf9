// Another process writing a settings file: opens the settings, announces it by creating
// "<go file>.ready", waits for the go file, sets one property, then prints its own tree.
#include <velmarine_utilities/velmarine_utilities.h>

#include "support/StartSignal.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: velmarine_settings_writer <settings file> <property> <value> <go file>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File goFile (argv[4]);

    const juce::File settingsFile (argv[1]);
    velmarine_utilities::GlobalSettings settings (settingsFile);
    if (! velmarine_test::StartSignal { goFile }.announceReadyAndWaitForGo())
        return 3;

    settings.setProperty (argv[2], argv[3]);
    std::cout << settings.getState().toXmlString() << std::flush;
    return 0;
}
