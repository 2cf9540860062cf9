// A process that saves settings as fast as it can until it is killed. It carries on from the round
// the file holds, sets "round" and then a "payload" made of that round's number, and prints
// "saving" once its settings are open.
#include <velmarine_utilities/velmarine_utilities.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: velmarine_settings_save_loop <settings file> <payload words>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File file (argv[1]);
    velmarine_utilities::GlobalSettings settings (file);
    const auto words = juce::String (argv[2]).getIntValue();
    int round = settings.getProperty ("round");
    std::cout << "saving" << std::endl;

    for (;;)
    {
        ++round;
        settings.setProperty ("round", round);
        settings.setProperty ("payload", juce::String::repeatedString (juce::String (round) + " ", words).trimEnd());
    }
}
