/*
 * Implements the header's helpers: pumping the message loop until a condition holds or for a set
 * time, a per-test folder made and removed with its scope, and off-screen painting of a component
 * into an image that can be written as a PNG.
 */
#include "TestEnvironment.h"

namespace velmarine_test
{
// Checks the condition before each 5 ms slice of the loop; at the deadline it checks once more, so
// a condition made true during the last slice still counts.
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

ScopedTemporaryFolder::ScopedTemporaryFolder()
    : folder (
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("test-folder", {}, false))
{
    folder.createDirectory();
}

ScopedTemporaryFolder::~ScopedTemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File getArtefactsFolder()
{
    auto folder = juce::File (VELMARINE_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    return folder;
}

juce::Image renderComponent (juce::Component& component, juce::Colour background)
{
    juce::Image image (
        juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

juce::File writeArtefact (const juce::Image& image, const juce::String& fileName)
{
    auto file = getArtefactsFolder().getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    // FileOutputStream writes at the end of an existing file, so without the delete a second run
    // would append a new PNG after the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace velmarine_test
