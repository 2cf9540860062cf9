#pragma once

namespace velmarine_utilities
{
/** Starts a program detached from this process, never through a shell: the first argument names
    the program (found on PATH unless it holds a slash), the rest are passed to it as they are.
    Returns once the program has started, without waiting for it to end; it is never left behind
    as a zombie. False when the program could not be found or started. */
bool launchDetached (const juce::StringArray& arguments);

/** Opens a file or folder with the desktop's preferred application (xdg-open). */
bool openWithDesktop (const juce::File& file);

/** Opens a web address with the desktop's preferred application (xdg-open), handed over as one
    argument: nothing in the address is read by a shell. */
bool openWithDesktop (const juce::URL& url);

/** Shows the folder that holds a file in the desktop's file manager (xdg-open on that folder). */
bool revealWithDesktop (const juce::File& file);

/** Runs a command (split into words, as juce::ChildProcess splits it) and returns its standard
    output and standard error, or an empty string when it could not start or did not finish
    within the time-out (a negative time-out waits for ever). A command still running at the
    time-out is killed. Blocks the caller: meant for worker threads. */
juce::String runChildProcess (const juce::String& command, int timeoutMs);

/** The same for an argument vector: the first argument names the program. */
juce::String runChildProcess (const juce::StringArray& arguments, int timeoutMs);

/** runChildProcess's output split into lines. */
juce::StringArray runChildProcessForLines (const juce::StringArray& arguments, int timeoutMs);

/** Runs a shell command and returns its standard output; blocks until the command ends. */
juce::String runShellCommand (juce::String command);

/** Runs the arguments as one shell command, each argument quoted so that it reaches the program
    as one word exactly as given, and returns the output's lines. */
juce::StringArray runShellCommandForLines (const juce::StringArray& arguments);
} // namespace velmarine_utilities
