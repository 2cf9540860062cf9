#pragma once

/** The files the application carries inside the program. Each array is followed by one zero byte
    that its size does not count, so text resources also read as zero-terminated text. */
namespace Resources
{
extern const char changelist_txt[];
extern const int changelist_txtSize;

extern const char icon_png[];
extern const int icon_pngSize;

extern const char OpenSansRegular_ttf[];
extern const int OpenSansRegular_ttfSize;

extern const char Downloads_xml[];
extern const int Downloads_xmlSize;

constexpr int namedResourceListSize = 4;

/** The resources' names and the names of the files they were made from, in the same order. */
extern const char* const resourceNames[namedResourceListSize];
extern const char* const fileNames[namedResourceListSize];

/** A resource's bytes by its name, with its size; null and a size of 0 for an unknown name. */
const char* findResource (const char* resourceName, int& sizeInBytes);

/** The file name a resource was made from, or null for an unknown name. */
const char* findFileName (const char* resourceName);
} // namespace Resources
