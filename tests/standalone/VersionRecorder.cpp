// Another process recording downloads in a settings file: opens a downloads state on it,
// announces it by creating "<go file>.ready", waits for the go file, then records the version "1"
// of the products "<prefix>0" to "<prefix><count - 1>", one after another.
//
// Given a close file besides, it then prints "recorded" and keeps the state open, its message loop
// running (so that a write that had to wait is retried), until the close file exists.
#include <velmarine_utilities/velmarine_utilities.h>

#include "support/StartSignal.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 5 && argc != 6)
    {
        std::cerr << "usage: velmarine_version_recorder <settings file> <product id prefix> <count> <go file> "
                     "[<close file>]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File goFile (argv[4]);

    velmarine_utilities::DownloadsState state (juce::File (argv[1]), juce::ValueTree ("PRODUCTS"));
    if (! velmarine_test::StartSignal { goFile }.announceReadyAndWaitForGo())
        return 3;

    const juce::String prefix (argv[2]);

    for (int i = 0; i < juce::String (argv[3]).getIntValue(); ++i)
        state.setDownloadedVersion (prefix + juce::String (i), "1");

    if (argc == 6)
    {
        std::cout << "recorded" << std::endl;
        const juce::File closeFile (argv[5]);
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (! closeFile.exists())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return 3;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
    }

    return 0;
}
