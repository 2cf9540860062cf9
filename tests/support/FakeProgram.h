#pragma once

#include "TestEnvironment.h"

#include <cstdlib>
#include <optional>

namespace velmarine_test
{
/** A stand-in for a program, found first on PATH while this object exists. Each run records its
    arguments, one a line, in a file of its own; the record appears whole (written aside, then
    renamed). */
class FakeProgram
{
public:
    explicit FakeProgram (const juce::String& programName)
        : script (folder.getChildFile (programName))
        , previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        script.replaceWithText ("#!/bin/sh\n"
                                "record=\"$0.$$.args\"\n"
                                "printf '%s\\n' \"$@\" > \"$record.part\"\n"
                                "mv \"$record.part\" \"$record\"\n",
            false, false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (folder.getFolder().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~FakeProgram() { setenv ("PATH", previousPath.toRawUTF8(), 1); }

    /** The program itself, for callers that start it by its path. */
    const juce::File& getFile() const noexcept { return script; }

    /** The argument lists of the runs recorded so far. */
    juce::Array<juce::StringArray> getRuns() const
    {
        juce::Array<juce::StringArray> runs;

        for (const auto& record : folder.getFolder().findChildFiles (juce::File::findFiles, false, "*.args"))
        {
            juce::StringArray arguments;
            arguments.addLines (record.loadFileAsString().trimCharactersAtEnd ("\n"));
            runs.add (arguments);
        }

        return runs;
    }

    /** Runs the message loop until the program has been run at least once: the arguments of its
        first run, or nothing when it did not run in time (a run without arguments is an empty
        list, which "never ran" must not look like). */
    std::optional<juce::StringArray> waitForFirstRun() const
    {
        if (! runMessageLoopUntil ([this] { return ! getRuns().isEmpty(); }, 10000))
            return std::nullopt;

        return getRuns()[0];
    }

private:
    ScopedTemporaryFolder folder;
    juce::File script;
    juce::String previousPath;

    JUCE_DECLARE_NON_COPYABLE (FakeProgram)
};
} // namespace velmarine_test
