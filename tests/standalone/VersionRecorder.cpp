// Another process recording downloads in a settings file: opens a downloads state on it,
// announces it by creating "<go file>.ready", waits for the go file, then records the version "1"
// of the products "<prefix>0" to "<prefix><count - 1>", one after another.
#include <velmarine_utilities/velmarine_utilities.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: velmarine_version_recorder <settings file> <product id prefix> <count> <go file>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File goFile (argv[4]);

    velmarine_utilities::DownloadsState state (juce::File (argv[1]), juce::ValueTree ("PRODUCTS"));
    juce::File (goFile.getFullPathName() + ".ready").create();

    for (int waited = 0; ! goFile.exists(); waited += 5)
    {
        if (waited > 20000)
            return 3;

        juce::Thread::sleep (5);
    }

    const juce::String prefix (argv[2]);

    for (int i = 0; i < juce::String (argv[3]).getIntValue(); ++i)
        state.setDownloadedVersion (prefix + juce::String (i), "1");

    return 0;
}
