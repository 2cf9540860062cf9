// Another process writing a settings file: opens the settings, announces it by creating
// "<go file>.ready", waits for the go file, sets one property (or, given a number of rounds, that
// many properties named <property>0, <property>1, ... one write each), then prints its own tree.
#include <velmarine_utilities/velmarine_utilities.h>

#include "support/StartSignal.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 5 && argc != 6)
    {
        std::cerr << "usage: velmarine_settings_writer <settings file> <property> <value> <go file> [rounds]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File goFile (argv[4]);

    const juce::File settingsFile (argv[1]);
    velmarine_utilities::GlobalSettings settings (settingsFile);
    if (! velmarine_test::StartSignal { goFile }.announceReadyAndWaitForGo())
        return 3;

    if (argc == 5)
    {
        settings.setProperty (argv[2], argv[3]);
    }
    else
    {
        for (int round = 0; round < juce::String (argv[5]).getIntValue(); ++round)
            settings.setProperty (juce::String (argv[2]) + juce::String (round), argv[3]);
    }

    std::cout << settings.getState().toXmlString() << std::flush;
    return 0;
}
