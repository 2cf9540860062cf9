// Runs a fuzz target over files and folders of saved inputs (its seed corpus and every input that
// once broke it), so the ordinary test run checks them without libFuzzer.

#include "FuzzSupport.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    juce::Array<juce::File> inputs;

    for (int i = 1; i < argc; ++i)
    {
        const juce::File place (juce::String::fromUTF8 (argv[i]));

        if (place.isDirectory())
            inputs.addArray (place.findChildFiles (juce::File::findFiles, true));
        else if (place.existsAsFile())
            inputs.add (place);
    }

    if (inputs.isEmpty())
    {
        std::fprintf (stderr, "no inputs to replay\n");
        return 1;
    }

    inputs.sort();

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;

        if (! input.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
            return 1;
        }

        std::fprintf (stderr, "%s\n", input.getFileName().toRawUTF8());
        LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    std::printf ("replayed %d inputs\n", inputs.size());
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return 0;
}
