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

juce::Image fetchImage (const juce::URL& url)
{
    const auto bytes = fetchURL (url, imageTransferTimeouts, maximumImageBytes);

    if (! bytes.has_value())
        return {};

    return juce::ImageFileFormat::loadFrom (bytes->getData(), bytes->getSize());
}
} // namespace

std::shared_ptr<TaskHandle> downloadImageFromURL (
    velmarine_utilities::TaskRunner& runner, juce::ValueTree& product, std::function<void (juce::Image)> callback)
{
    const auto address = product[IDs::thumbnail].toString();

    if (address.isEmpty())
        return {};

    auto handle = std::make_shared<TaskHandle> ("Image download");

    runner.addTask (
        [url = juce::URL (address), interest = std::weak_ptr<TaskHandle> (handle), callback = std::move (callback)]
        {
            if (interest.expired())
                return;

            callback (fetchImage (url));
        });

    return handle;
}

std::shared_ptr<ProductImageRunner> ProductImageRunner::getShared()
{
    static juce::SpinLock lock;
    static std::weak_ptr<ProductImageRunner> current;

    const juce::SpinLock::ScopedLockType scopedLock (lock);
    auto runner = current.lock();

    if (runner == nullptr)
    {
        runner = std::make_shared<ProductImageRunner>();
        current = runner;
    }

    return runner;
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

    return juce::ImageCache::getFromFile (file);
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
