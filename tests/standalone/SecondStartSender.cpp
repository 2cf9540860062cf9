// A later start of the program, as far as the hand-over goes: sends one command line to the
// instance listening in a folder. Exit code 0 when it was taken, 1 with the reason otherwise.
// The line comes after "line:", so that an empty one survives as an argument.
#include "SecondStartChannel.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: velmarine_second_start_sender <folder> line:<command line> <time-out ms>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto sent = SecondStartChannel::sendToRunningInstance (juce::File (juce::CharPointer_UTF8 (argv[1])),
        juce::String (juce::CharPointer_UTF8 (argv[2])).fromFirstOccurrenceOf ("line:", false, false),
        std::atoi (argv[3]));

    if (sent.failed())
    {
        std::cerr << sent.getErrorMessage() << std::endl;
        return 1;
    }

    return 0;
}
