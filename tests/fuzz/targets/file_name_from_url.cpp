// The name a download is saved under, from whatever URL the product list names.

#include "FuzzSupport.h"

#include "engine/DownloadFolders.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;
    const auto name = fileNameFromURL (juce::URL (velmarine_fuzz::toText (data, size)));

    // One plain entry of the download folder, whatever the URL held.
    VELMARINE_FUZZ_CHECK (name.isNotEmpty());
    VELMARINE_FUZZ_CHECK (name != "." && name != "..");
    VELMARINE_FUZZ_CHECK (! name.containsAnyOf ("/\\"));
    VELMARINE_FUZZ_CHECK (! name.startsWithChar ('~'));
    VELMARINE_FUZZ_CHECK (name.toUTF8().sizeInBytes() - 1 <= 255);

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        VELMARINE_FUZZ_CHECK (c >= 0x20 && ! (c >= 0x7f && c < 0xa0));
        VELMARINE_FUZZ_CHECK (! juce::String ("$`'\"").containsChar (c));
    }

    const juce::File folder ("/downloads");
    VELMARINE_FUZZ_CHECK (folder.getChildFile (name).getParentDirectory() == folder);
    return 0;
}
