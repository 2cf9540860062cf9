#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <functional>

namespace velmarine_test
{
/** Runs the message loop until the condition holds or the time-out passes; returns the condition. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop for the given time. */
void runMessageLoopFor (int milliseconds);

/** A folder of its own for the running test, inside the sandboxed temporary folder; removed at the
    end of the test. */
class ScopedTemporaryFolder
{
public:
    ScopedTemporaryFolder();
    ~ScopedTemporaryFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryFolder)
};

/** The sandbox the test process runs in: HOME and TMPDIR point inside it. */
juce::File getSandboxFolder();

/** The build folder's place for files a person may want to look at (renders, screenshots). */
juce::File getArtefactsFolder();

/** The component painted with its children over the background, off-screen; at least one pixel
    each way. */
juce::Image renderComponent (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack);

/** Writes the image as a PNG into the artefacts folder (sub-folders made as needed); the file. */
juce::File writeArtefact (const juce::Image& image, const juce::String& fileName);
} // namespace velmarine_test
