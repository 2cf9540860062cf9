#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <optional>

namespace velmarine_test
{
/** Runs a tool with these arguments (never through a shell): its standard output when it ended
    with status 0 within the time-out, nothing otherwise. A failed run is no answer: what a tool
    writes about its failure is never read as output. */
inline std::optional<juce::String> runTool (const juce::StringArray& arguments, int timeoutMs = 10000)
{
    juce::ChildProcess tool;

    if (! tool.start (arguments, juce::ChildProcess::wantStdOut))
        return std::nullopt;

    if (! tool.waitForProcessToFinish (timeoutMs))
    {
        tool.kill();
        return std::nullopt;
    }

    if (tool.getExitCode() != 0)
        return std::nullopt;

    return tool.readAllProcessOutput();
}
} // namespace velmarine_test
