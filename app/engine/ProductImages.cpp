#include "engine/ProductImages.h"

#include "state/Identifiers.h"

#include <sys/stat.h>
#include <unistd.h>

using velmarine_utilities::TaskHandle;

namespace
{
constexpr const char* plainCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-";

bool isPlainFileName (const juce::String& name)
{
    return ! name.containsOnly (".") && name.containsOnly (plainCharacters);
}

// Only a real folder of this user's is used, never a link or a folder someone else made.
bool isUsableCacheFolder (const juce::File& folder)
{
    struct stat info
    {
    };
    return lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
        && info.st_uid == geteuid();
}

juce::Image fetchImage (const juce::URL& url, const TransferTimeouts& limits)
{
    const auto bytes = fetchURL (url, limits, maximumImageBytes);

    if (! bytes.has_value())
        return {};

    return decodeProductImage (bytes->getData(), bytes->getSize());
}

/** Reads big- and little-endian numbers from a picture's bytes; 0 past the end. */
struct ImageBytes
{
    const juce::uint8* data;
    size_t size;

    bool has (size_t offset, size_t count) const { return offset + count <= size; }
    int byteAt (size_t offset) const { return has (offset, 1) ? data[offset] : 0; }
    int bigEndian16 (size_t offset) const { return (byteAt (offset) << 8) | byteAt (offset + 1); }
    int littleEndian16 (size_t offset) const { return byteAt (offset) | (byteAt (offset + 1) << 8); }

    juce::int64 bigEndian32 (size_t offset) const
    {
        return ((juce::int64) bigEndian16 (offset) << 16) | bigEndian16 (offset + 2);
    }

    bool startsWith (const char* text) const
    {
        const auto length = std::strlen (text);
        return has (0, length) && std::memcmp (data, text, length) == 0;
    }
};

std::optional<juce::Point<int>> readPNGSize (const ImageBytes& bytes)
{
    // The signature, then the header chunk: its length, "IHDR", the width and the height.
    if (! bytes.startsWith ("\x89PNG\r\n\x1a\n") || ! bytes.has (12, 12)
        || std::memcmp (bytes.data + 12, "IHDR", 4) != 0)
        return {};

    const auto width = bytes.bigEndian32 (16), height = bytes.bigEndian32 (20);

    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max())
        return juce::Point<int> { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() };

    return juce::Point<int> { (int) width, (int) height };
}

std::optional<juce::Point<int>> readJPEGSize (const ImageBytes& bytes)
{
    if (bytes.byteAt (0) != 0xff || bytes.byteAt (1) != 0xd8)
        return {};

    // Segments up to the first frame header (any SOF marker but DHT, JPG and DAC).
    for (size_t offset = 2; bytes.has (offset, 4);)
    {
        if (bytes.byteAt (offset) != 0xff)
            return {};

        const auto marker = bytes.byteAt (offset + 1);

        if (marker == 0xff)
        {
            ++offset;
            continue;
        }

        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            offset += 2;
            continue;
        }

        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
        {
            if (! bytes.has (offset + 5, 4))
                return {};

            return juce::Point<int> { bytes.bigEndian16 (offset + 7), bytes.bigEndian16 (offset + 5) };
        }

        if (marker == 0xd9 || marker == 0xda)
            return {};

        offset += 2 + (size_t) bytes.bigEndian16 (offset + 2);
    }

    return {};
}

std::optional<juce::Point<int>> readGIFSize (const ImageBytes& bytes)
{
    if (! (bytes.startsWith ("GIF87a") || bytes.startsWith ("GIF89a")) || ! bytes.has (6, 7))
        return {};

    // The framework sizes the picture by the first image descriptor, which may differ from the
    // screen size in the header: the larger of the two counts.
    juce::Point<int> size { bytes.littleEndian16 (6), bytes.littleEndian16 (8) };
    const auto flags = bytes.byteAt (10);
    size_t offset = 13 + ((flags & 0x80) != 0 ? (size_t) (3 << ((flags & 7) + 1)) : 0);

    while (bytes.has (offset, 1))
    {
        const auto block = bytes.byteAt (offset);

        if (block == ',')
        {
            if (! bytes.has (offset + 1, 9))
                return {};

            return juce::Point<int> { juce::jmax (size.x, bytes.littleEndian16 (offset + 5)),
                juce::jmax (size.y, bytes.littleEndian16 (offset + 7)) };
        }

        if (block != '!')
            return size;

        // An extension: its label, then sub-blocks, each led by its length, up to an empty one.
        offset += 2;

        while (bytes.has (offset, 1) && bytes.byteAt (offset) != 0)
            offset += 1 + (size_t) bytes.byteAt (offset);

        ++offset;
    }

    return size;
}
} // namespace

std::optional<juce::Point<int>> readDeclaredImageSize (const void* data, size_t size)
{
    const ImageBytes bytes { static_cast<const juce::uint8*> (data), size };

    for (auto* reader : { readPNGSize, readJPEGSize, readGIFSize })
        if (auto declared = reader (bytes))
            return declared;

    return {};
}

juce::Image decodeProductImage (const void* data, size_t size)
{
    const auto declared = readDeclaredImageSize (data, size);

    if (! declared.has_value() || declared->x > maximumImageSide || declared->y > maximumImageSide)
        return {};

    // The framework's GIF decoder indexes outside its tables on some files; product pictures are
    // PNG or JPEG, so a GIF shows the placeholder.
    if (size >= 3 && std::memcmp (data, "GIF", 3) == 0)
        return {};

    return juce::ImageFileFormat::loadFrom (data, size);
}

std::shared_ptr<TaskHandle> downloadImageFromURL (velmarine_utilities::TaskRunner& runner, juce::ValueTree& product,
    std::function<void (juce::Image)> callback, const TransferTimeouts& limits)
{
    const auto address = product[IDs::thumbnail].toString();

    if (address.isEmpty())
        return {};

    auto handle = std::make_shared<TaskHandle> ("Image download");

    runner.addTask (
        [url = juce::URL (address), interest = std::weak_ptr<TaskHandle> (handle), callback = std::move (callback),
            limits]
        {
            if (interest.expired())
                return;

            callback (fetchImage (url, limits));
        });

    return handle;
}

std::shared_ptr<ProductImageRunner> ProductImageRunner::getShared()
{
    static velmarine_utilities::SharedWhileInUse<ProductImageRunner> shared;
    return shared.get();
}

juce::File getImageCacheFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Velmarine/Product Images");
}

juce::File getImageCacheFile (const juce::String& productID)
{
    if (productID.isEmpty())
        return {};

    if (isPlainFileName (productID))
        return getImageCacheFolder().getChildFile (productID);

    // Characters that are not plain become "_"; the hash keeps "a/b" and "a_b" apart, and the "#"
    // keeps both apart from plain identifiers, which never hold one.
    juce::String name;

    for (auto character : productID)
        name << (juce::String (plainCharacters).containsChar (character) ? character : juce::juce_wchar ('_'));

    return getImageCacheFolder().getChildFile (
        name.trimCharactersAtStart (".") + "#" + juce::String::toHexString (productID.hashCode64()));
}

juce::Image loadImageFromCache (const juce::String& productID)
{
    const auto file = getImageCacheFile (productID);

    if (file == juce::File() || ! isUsableCacheFolder (file.getParentDirectory()))
        return {};

    // As juce::ImageCache::getFromFile, but the file is judged like a fetched picture before it is
    // decoded.
    const auto hash = file.hashCode64();
    auto image = juce::ImageCache::getFromHashCode (hash);
    juce::MemoryBlock bytes;

    if (image.isNull() && file.getSize() <= (juce::int64) maximumImageBytes && file.loadFileAsData (bytes))
    {
        image = decodeProductImage (bytes.getData(), bytes.getSize());
        juce::ImageCache::addImageToCache (image, hash);
    }

    return image;
}

bool saveImageToCache (const juce::String& productID, const juce::Image& image)
{
    const auto file = getImageCacheFile (productID);

    if (file == juce::File() || ! image.isValid())
        return false;

    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory() && folder.createDirectory())
        chmod (folder.getFullPathName().toRawUTF8(), S_IRWXU);

    if (! isUsableCacheFolder (folder))
        return false;

    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream output (temporary.getFile(), 32768);

        if (output.failedToOpen() || ! juce::PNGImageFormat().writeImageToStream (image, output))
            return false;

        output.flush();

        if (output.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
