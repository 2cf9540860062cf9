// A settings file with any content, as a crash, a disk error or another program may leave it.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;
    const velmarine_fuzz::ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("VelmarineDownloads.xml");
    file.replaceWithData (data, size);

    velmarine_utilities::GlobalSettings settings (file);
    const auto tree = settings.getState();
    const auto kept = scratch.folder.getChildFile ("VelmarineDownloads.xml.corrupt");

    // An unreadable file is kept aside untouched and the settings start empty; a readable one is
    // used as it is.
    if (kept.existsAsFile())
    {
        VELMARINE_FUZZ_CHECK (tree.getNumProperties() == 0 && tree.getNumChildren() == 0);
        juce::MemoryBlock keptBytes;
        kept.loadFileAsData (keptBytes);
        VELMARINE_FUZZ_CHECK (keptBytes == juce::MemoryBlock (data, size));
    }

    // Whatever it held, the settings take a change and the file then reads back with it.
    settings.setProperty ("fuzzCheck", 42);
    const auto reread = juce::parseXML (file);
    VELMARINE_FUZZ_CHECK (reread != nullptr);
    VELMARINE_FUZZ_CHECK (juce::ValueTree::fromXml (*reread)["fuzzCheck"].toString() == "42");
    return 0;
}
