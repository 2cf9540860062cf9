#pragma once

#include <juce_core/juce_core.h>

namespace velmarine_test
{
/** The handshake between a test and a second process it starts, so that both write at a moment
    the test chooses: the process announces that it is ready with a file beside the go file, and
    waits until the test creates the go file. */
struct StartSignal
{
    juce::File goFile;

    juce::File getReadyFile() const { return goFile.getSiblingFile (goFile.getFileName() + ".ready"); }

    /** In the second process: announces it is ready, then waits for the go file; false when it
        does not come in time. */
    bool announceReadyAndWaitForGo (int timeoutMs = 20000) const
    {
        getReadyFile().create();

        for (int waited = 0; ! goFile.exists(); waited += 5)
        {
            if (waited > timeoutMs)
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    }
};
} // namespace velmarine_test
