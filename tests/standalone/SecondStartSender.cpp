// A start of the program, as far as the single instance and the hand-over go.
//
//   velmarine_second_start_sender <folder> line:<command line> <time-out ms>
//     A later start: sends the line to the instance listening in the folder. Exit code 0 when it
//     was acknowledged, 1 with the reason on the standard error stream otherwise.
//
//   velmarine_second_start_sender start line:<command line> <time-out ms>
//     A whole start, in the application's folder for this user: when the user's instance runs, as
//     the line above, unless that instance quits first; otherwise it becomes that instance, prints
//     "running" (or "running alone: " and the reason), "received:" and its own line, and then
//     "received:" and each line that arrives, until it is killed.
//
// Both print "waiting" on the standard output when their first try finds no instance listening.
// The line comes after "line:", so that an empty one survives as an argument.
#include "SecondStartChannel.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: velmarine_second_start_sender <folder>|start line:<command line> <time-out ms>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto line = juce::String (juce::CharPointer_UTF8 (argv[2])).fromFirstOccurrenceOf ("line:", false, false);
    const auto timeoutMs = std::atoi (argv[3]);
    const auto sayWaiting = [] { std::cout << "waiting" << std::endl; };

    if (juce::String (argv[1]) != "start")
        return SecondStartChannel::handOver (
            juce::File (juce::CharPointer_UTF8 (argv[1])), line, timeoutMs, sayWaiting);

    const auto receive = [] (const juce::String& received) { std::cout << "received:" << received << std::endl; };
    SecondStartChannel channel (SecondStartChannel::getDefaultFolder(), receive);

    if (channel.anotherInstanceRuns())
        if (const auto exitCode = channel.handOverOrBecomeTheInstance (line, timeoutMs, sayWaiting))
            return *exitCode;

    std::cout << (channel.isListening() ? juce::String ("running") : "running alone: " + channel.getProblem())
              << std::endl;
    receive (line);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
