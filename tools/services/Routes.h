#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_services
{
/** The paths the local services answer on besides the account service and the download rules,
    whose paths the library's ServiceEndpoints defines. */
namespace Routes
{
constexpr const char* files = "/files/";
constexpr const char* images = "/images/";
constexpr const char* probe = "/probe/";

/** Answers identityText, so that a start of the run command can tell these services from another
    program on the port (scripts/start-with-services.sh asks it). */
constexpr const char* identity = "/velmarine-local-services";
constexpr const char* identityText = "Velmarine local services";

/** A product file's address. Spaces stay as they are: the product list sends them so, and
    the client escapes them. */
inline juce::String fileURL (const juce::String& baseURL, const juce::String& fileName)
{
    return baseURL + files + fileName;
}

inline juce::String thumbnailURL (const juce::String& baseURL, const juce::String& productID)
{
    return baseURL + images + productID + ".png";
}
} // namespace Routes
} // namespace velmarine_services
