#pragma once

#include "engine/FileTransfer.h"

/** The limits of an image fetch. */
inline constexpr TransferTimeouts imageTransferTimeouts { 5000, 5000, 20000, 100 };

/** Fetches the product's thumbnail picture (its thumbnail URL) on runner, within the limits, and
    calls callback with the decoded image, or a null image when the fetch failed or gave no picture.
    The callback runs on the runner's thread and is destroyed there, so it holds no value tree nor
    anything else of the message thread's: plain data, which what it posts there uses to find the
    rest. The product is read on the calling thread alone.

    The returned handle is a token of interest: once every holder has released it, a fetch that
    has not started yet does nothing. Without a thumbnail URL nothing is fetched and the result is
    empty. */
std::shared_ptr<velmarine_utilities::TaskHandle> downloadImageFromURL (velmarine_utilities::TaskRunner& runner,
    juce::ValueTree& product, std::function<void (juce::Image)> callback,
    const TransferTimeouts& limits = imageTransferTimeouts);

/** The thread that fetches product pictures, one for all that hold it: the first getShared() while
    none is held makes it, and it stops when the last holder lets go (fetches still queued are then
    dropped, a running one stops at its next poll). */
struct ProductImageRunner
{
    velmarine_utilities::TaskRunner runner { {} };

    /** The runner in use, or a new one; any thread. */
    static std::shared_ptr<ProductImageRunner> getShared();
};

/** The largest picture an image fetch accepts. */
inline constexpr size_t maximumImageBytes = 32 * 1024 * 1024;

/** The most pixels a product picture may have on either side. A few bytes of a compressed picture
    can declare enough pixels to take gigabytes when decoded, so the size is read before decoding. */
inline constexpr int maximumImageSide = 4096;

/** The width and height that an encoded PNG, JPEG or GIF picture (the formats the framework
    decodes) declares in its header; nothing for other data or a header cut short. */
std::optional<juce::Point<int>> readDeclaredImageSize (const void* data, size_t size);

/** The decoded PNG or JPEG picture; a null image when it is no such picture or declares a side
    longer than maximumImageSide. */
juce::Image decodeProductImage (const void* data, size_t size);

/** The folder of cached product pictures: "Velmarine/Product Images" in the user's
    application-data folder, a folder only the user can write (never the shared temporary folder,
    where another user could make it first and plant pictures). */
juce::File getImageCacheFolder();

/** The cache file of a product's picture, named after its identifier and always directly inside
    the cache folder; an empty File for an empty identifier. Identifiers that are not plain file
    names get a name of their own that no other identifier shares. */
juce::File getImageCacheFile (const juce::String& productID);

/** The cached picture of a product, or a null image. */
juce::Image loadImageFromCache (const juce::String& productID);

/** Caches a product's picture as PNG. The cache folder is made (readable and writable by the user
    alone) when missing; the file is written beside its place and then renamed into it, so a link
    planted at that place is replaced rather than written through. False when the picture could
    not be cached. */
bool saveImageToCache (const juce::String& productID, const juce::Image& image);
