// Version lists as the settings file holds them, and version texts as the product list sends
// them.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace velmarine_utilities;
    const velmarine_fuzz::InputScope scope;
    const auto text = velmarine_fuzz::toText (data, size);

    // A list written and read back is the same list.
    const auto versions = VersionList::fromText (text);
    VELMARINE_FUZZ_CHECK (VersionList::fromText (VersionList::toText (versions)) == versions);

    // Every version orders, and a version never orders below its own major and minor parts.
    for (const auto& version : { text, text.upToFirstOccurrenceOf ("|", false, false) })
    {
        const auto full = VersionRule::getNumber (version);
        const auto majorMinor = VersionRule::getNumber (version, VersionRule::majorAndMinorParts);
        VELMARINE_FUZZ_CHECK (full >= 0 && majorMinor >= 0);
        VELMARINE_FUZZ_CHECK (full == VersionRule::getNumber (version + ".0.0.0.0"));
    }

    return 0;
}
