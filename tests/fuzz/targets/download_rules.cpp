// The download rules as the rules service sends them.

#include "FuzzSupport.h"

#include "engine/DownloadBehaviour.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;
    DownloadBehaviour rules;
    rules.setRules (velmarine_fuzz::toText (data, size));

    // Whatever the rules say, a file is matched without fault and is only ever moved into an
    // existing folder named by an absolute path.
    for (const auto* name : { "/d/Product.deb", "/d/Pack.vmpack", "/d/noextension", "/d/.hidden", "/d/a.b.c" })
    {
        const juce::File file (name);

        for (auto rule : { DownloadBehaviour::ExtensionRule::installSilently, DownloadBehaviour::ExtensionRule::run,
                 DownloadBehaviour::ExtensionRule::reveal })
            rules.matches (rule, file);

        const auto destination = rules.getContentDestination (file);
        VELMARINE_FUZZ_CHECK (destination == juce::File() || destination.isDirectory());
    }

    return 0;
}
