/*
 * Looks up the embedded resources. findResource hashes the name, multiplying by 31 and adding each
 * character as a signed byte, and returns the matching array and size. findFileName searches the
 * name table for the source file's name. Both give null for a null or unknown name.
 */
#include "Resources.h"

#include <cstdint>
#include <cstring>

namespace Resources
{
const char* const resourceNames[namedResourceListSize]
    = { "changelist_txt", "icon_png", "OpenSansRegular_ttf", "Downloads_xml" };

const char* const fileNames[namedResourceListSize]
    = { "changelist.txt", "icon.png", "OpenSans-Regular.ttf", "Downloads.xml" };

const char* findResource (const char* resourceName, int& sizeInBytes)
{
    std::uint32_t hash = 0;

    // A null name leaves the hash 0, which matches no case and falls to the unknown result.
    if (resourceName != nullptr)
        while (*resourceName != 0)
            hash = 31 * hash + (std::uint32_t) (std::int32_t) (signed char) *resourceName++;

    // Only the hash is compared, as the framework's generated resource lookups do.
    switch (hash)
    {
        case 0x3b5a86ff:
            sizeInBytes = changelist_txtSize;
            return changelist_txt;
        case 0xd4093963:
            sizeInBytes = icon_pngSize;
            return icon_png;
        case 0x10277c66:
            sizeInBytes = OpenSansRegular_ttfSize;
            return OpenSansRegular_ttf;
        case 0x32960aa3:
            sizeInBytes = Downloads_xmlSize;
            return Downloads_xml;
        default:
            break;
    }

    sizeInBytes = 0;
    return nullptr;
}

const char* findFileName (const char* resourceName)
{
    if (resourceName == nullptr)
        return nullptr;

    // A linear search whose index is valid for fileNames only while both tables keep the same
    // order.
    for (int i = 0; i < namedResourceListSize; ++i)
        if (std::strcmp (resourceNames[i], resourceName) == 0)
            return fileNames[i];

    return nullptr;
}
} // namespace Resources
