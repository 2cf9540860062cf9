// The account's product list document, as the sign-in hands it to the download state.

#include "FuzzSupport.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace velmarine_utilities;
    const velmarine_fuzz::InputScope scope;
    const auto document = parseUntrustedXml (velmarine_fuzz::toText (data, size));

    if (document == nullptr)
        return 0;

    // Only well-formed products: each with an id of its own and a download address, holding only
    // its attributes, and nothing of what the program records itself.
    const auto products = DownloadsState::createProductsTree (*document);
    std::set<juce::String> ids;

    for (const auto& product : products)
    {
        const auto id = product[DownloadIDs::id].toString();
        VELMARINE_FUZZ_CHECK (id.isNotEmpty());
        VELMARINE_FUZZ_CHECK (ids.insert (id).second);
        VELMARINE_FUZZ_CHECK (DownloadsState::getDownloadURL (product).isWellFormed());
        VELMARINE_FUZZ_CHECK (product.getNumChildren() == 0);
        VELMARINE_FUZZ_CHECK (! product.hasProperty (DownloadIDs::downloadedVersion));
        VELMARINE_FUZZ_CHECK (! product.hasProperty (DownloadIDs::ignoredVersion));

        DownloadsState::getVersions (product);
        DownloadsState::getSizeInBytes (product);
    }

    return 0;
}
