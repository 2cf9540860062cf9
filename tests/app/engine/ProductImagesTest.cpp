/*
 * Tests the product picture fetch and its on-disk cache. downloadImageFromURL queues a fetch on a
 * TaskRunner against a LocalServices server and passes the result to a callback. Each test turns
 * the message loop until a shared Delivery has received an image. Other tests check three things:
 * where getImageCacheFile puts each id, that saving replaces a link or refuses a linked folder,
 * and that the cache folder is private to the user. A last test checks that readDeclaredImageSize
 * lets oversized pictures be refused before decoding, whether fetched or loaded from the cache.
 * Several tests delete or replace the real cache folder, so they share that folder's state.
 */
#include "engine/ProductImages.h"
#include "state/Identifiers.h"

#include "services/LocalServices.h"
#include "services/Routes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using velmarine_services::Fault;
using velmarine_services::LocalServices;
using velmarine_services::Routes::thumbnailURL;
using velmarine_test::runMessageLoopUntil;

namespace
{
// Collects the images handed to a fetch callback. The mutex lets add and count be called from
// different threads. Callbacks capture it through a shared_ptr, so a late callback still has a
// live object to write to.
struct Delivery
{
    std::mutex lock;
    std::vector<juce::Image> images;

    void add (juce::Image image)
    {
        const std::lock_guard<std::mutex> scoped (lock);
        images.push_back (std::move (image));
    }

    size_t count()
    {
        const std::lock_guard<std::mutex> scoped (lock);
        return images.size();
    }
};

// Builds a PRODUCT tree with a fixed id. An empty thumbnail leaves the property unset instead of
// setting it to an empty string.
juce::ValueTree productWithThumbnail (const juce::String& thumbnail)
{
    juce::ValueTree product (IDs::PRODUCT);
    product.setProperty (IDs::id, "TidewaterReverb", nullptr);

    if (thumbnail.isNotEmpty())
        product.setProperty (IDs::thumbnail, thumbnail, nullptr);

    return product;
}
} // namespace

// Of the four addresses, only the real thumbnail gives a valid image. An unknown product, an HTML
// body in place of the picture and a refused base URL must each end in exactly one null image.
TEST (ProductImages, FetchDeliversThePictureOrANullImage)
{
    LocalServices services;
    const auto base = services.getBaseURL();
    Fault html;
    html.body = "<html><body>Maintenance</body></html>";
    // The fault route includes the product name, so only the LighthouseSynth thumbnail gets the
    // HTML body.
    services.setFault (velmarine_services::Routes::images + juce::String ("LighthouseSynth"), html);

    const std::pair<juce::String, bool> cases[] = {
        { thumbnailURL (base, "TidewaterReverb"), true },
        { thumbnailURL (base, "NoSuchProduct"), false },
        { thumbnailURL (base, "LighthouseSynth"), false },
        { thumbnailURL (services.getRefusedBaseURL(), "TidewaterReverb"), false },
    };

    velmarine_utilities::TaskRunner runner ("Images");

    for (const auto& [address, isPicture] : cases)
    {
        auto product = productWithThumbnail (address);
        auto delivery = std::make_shared<Delivery>();
        const auto handle
            = downloadImageFromURL (runner, product, [delivery] (juce::Image image) { delivery->add (image); });

        // The handle stays in scope until the loop iteration ends.
        // FetchesNobodyWantsAnyMoreDoNothing shows that dropping a handle can stop its fetch.
        ASSERT_NE (handle, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return delivery->count() > 0; }, 10000)) << address;
        // The extra 100 ms gives a duplicate callback time to arrive, so the next check proves
        // exactly one delivery per fetch.
        velmarine_test::runMessageLoopFor (100);
        ASSERT_EQ (delivery->count(), 1u);
        EXPECT_EQ (delivery->images[0].isValid(), isPicture) << address;
    }
}

// With no thumbnail property the call returns nullptr, never calls back and sends nothing to the
// server. The 300 ms loop gives a stray callback time to show up.
TEST (ProductImages, ProductWithoutThumbnailFetchesNothing)
{
    LocalServices services;
    velmarine_utilities::TaskRunner runner ("Images");
    auto product = productWithThumbnail ({});
    bool called = false;

    EXPECT_EQ (downloadImageFromURL (runner, product, [&called] (juce::Image) { called = true; }), nullptr);
    velmarine_test::runMessageLoopFor (300);
    EXPECT_FALSE (called);
    EXPECT_TRUE (services.getRequests().empty());
}

TEST (ProductImages, FetchesNobodyWantsAnyMoreDoNothing)
{
    LocalServices services;
    velmarine_utilities::TaskRunner runner ("Images");
    juce::WaitableEvent release;
    // This task blocks the single runner for up to 10 s, so all ten fetches queue behind it before
    // any can start.
    runner.addTask ([&release] { release.wait (10000); });

    auto delivery = std::make_shared<Delivery>();
    std::vector<std::shared_ptr<velmarine_utilities::TaskHandle>> handles;

    for (int row = 0; row < 10; ++row)
    {
        auto product = productWithThumbnail (thumbnailURL (services.getBaseURL(), "TidewaterReverb"));
        handles.push_back (
            downloadImageFromURL (runner, product, [delivery] (juce::Image image) { delivery->add (image); }));
    }

    // Keeps only handles[0]. Once released, only that fetch may run, giving one delivery and one
    // request.
    handles.erase (handles.begin() + 1, handles.end());
    release.signal();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return delivery->count() > 0; }));
    velmarine_test::runMessageLoopFor (500);
    EXPECT_EQ (delivery->count(), 1u);
    EXPECT_EQ (services.getRequests().size(), 1u);
}

TEST (ProductImages, AStalledFetchEndsWithANullImage)
{
    LocalServices services;
    Fault stalled;
    // The transfer stalls after 10 bytes. The wait limit is imageTransferTimeouts.stallMs plus a 5
    // s margin, so the stall timeout itself must end the fetch with a null image.
    stalled.stallAfterBytes = 10;
    services.setFault (velmarine_services::Routes::images, stalled);

    velmarine_utilities::TaskRunner runner ("Images");
    auto product = productWithThumbnail (thumbnailURL (services.getBaseURL(), "TidewaterReverb"));
    auto delivery = std::make_shared<Delivery>();
    const auto handle
        = downloadImageFromURL (runner, product, [delivery] (juce::Image image) { delivery->add (image); });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return delivery->count() > 0; }, imageTransferTimeouts.stallMs + 5000));
    EXPECT_FALSE (delivery->images[0].isValid());
}

// Plain ids map to the same name inside the folder, and an empty id gives a default File. Every id
// in the list must land directly in the folder, and all fifteen must get distinct names. Pairs
// such as "a/b" and "a_b" would collide if a separator were only swapped for an underscore.
TEST (ProductImages, CacheFilesStayInTheCacheFolderAndNeverShareANameByAccident)
{
    const auto folder = getImageCacheFolder();
    EXPECT_EQ (getImageCacheFile ("TidewaterReverb"), folder.getChildFile ("TidewaterReverb"));
    EXPECT_EQ (getImageCacheFile ("Tide-water_2.0"), folder.getChildFile ("Tide-water_2.0"));
    EXPECT_EQ (getImageCacheFile (""), juce::File());

    juce::StringArray names;

    for (const auto* id : { "..", ".", "../../etc/passwd", "/etc/passwd", "a/b", "a_b", "a%2Fb", "~", "~root",
             "$(touch pwned)", "..\\x", "line\nbreak", " ", "a/b#1", "a_b#1" })
    {
        const auto file = getImageCacheFile (id);
        EXPECT_EQ (file.getParentDirectory(), folder) << id;
        names.add (file.getFileName());
    }

    auto unique = names;
    // removeDuplicates (false) compares case-sensitively, so names differing only in case count as
    // distinct.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), names.size()) << names.joinIntoString (" ");
}

TEST (ProductImages, CacheKeepsPicturesAndNeverWritesThroughALink)
{
    juce::Image picture (juce::Image::ARGB, 20, 10, true);
    // One red pixel on a transparent 20 x 10 picture shows the round trip keeps both the size and
    // the pixel position.
    picture.setPixelAt (3, 4, juce::Colours::red);

    ASSERT_TRUE (saveImageToCache ("TidewaterReverb", picture));
    const auto loaded = loadImageFromCache ("TidewaterReverb");
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getWidth(), 20);
    EXPECT_EQ (loaded.getPixelAt (3, 4), juce::Colours::red);

    // Someone has put a link where a product's picture goes: saving replaces the link itself.
    velmarine_test::ScopedTemporaryFolder outside;
    const auto victim = outside.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("precious"));
    const auto place = getImageCacheFile ("DriftwoodDelay");
    // The link is created at the cache file's place and points at victim.txt outside the cache.
    ASSERT_TRUE (victim.createSymbolicLink (place, true));

    // Saving must write a new file in place of the link, leaving the text behind it unchanged.
    ASSERT_TRUE (saveImageToCache ("DriftwoodDelay", picture));
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_FALSE (place.isSymbolicLink());
    EXPECT_TRUE (loadImageFromCache ("DriftwoodDelay").isValid());
}

TEST (ProductImages, CacheIsTheUsersOwnNotTheSharedTemporaryFolder)
{
    // Another user of the machine made the shared folder first and planted a picture in it.
    const auto shared
        = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Velmarine Download Manager");
    // createDirectory succeeds if the folder already exists, so the test also works when an
    // earlier run left the folder behind.
    ASSERT_TRUE (shared.createDirectory());
    juce::Image planted (juce::Image::RGB, 8, 8, true);
    {
        juce::FileOutputStream out (shared.getChildFile ("HarbourDrums"));
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (planted, out));
    }

    const auto folder = getImageCacheFolder();
    EXPECT_FALSE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
    // The planted picture must not be found, because the cache folder is under the user's
    // application data and not the temporary folder.
    EXPECT_FALSE (loadImageFromCache ("HarbourDrums").isValid());

    // Deleting the folder makes saveImageToCache create it, so the permission check covers a
    // folder the cache code made itself.
    folder.deleteRecursively();
    ASSERT_TRUE (saveImageToCache ("HarbourDrums", juce::Image (juce::Image::RGB, 4, 4, true)));

    struct stat info
    {
    };
    ASSERT_EQ (stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    // Masks the permission bits. S_IRWXU is 0700, so neither group nor others may have any access.
    EXPECT_EQ (info.st_mode & 0777, (mode_t) S_IRWXU);
    EXPECT_EQ (loadImageFromCache ("HarbourDrums").getWidth(), 4);
    // Removes the shared folder so the temporary folder is left as it was found.
    shared.deleteRecursively();
}

TEST (ProductImages, CacheFolderThatIsALinkIsNotUsed)
{
    velmarine_test::ScopedTemporaryFolder elsewhere;
    getImageCacheFolder().deleteRecursively();
    // The link can only be created once the parent folder exists.
    getImageCacheFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (elsewhere.getFolder().createSymbolicLink (getImageCacheFolder(), true));

    juce::Image picture (juce::Image::RGB, 4, 4, true);
    // Saving through a cache folder that is a link must fail, and the link's target must stay
    // empty.
    EXPECT_FALSE (saveImageToCache ("TidewaterReverb", picture));
    EXPECT_EQ (elsewhere.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Removes the link so later tests start without it.
    EXPECT_TRUE (getImageCacheFolder().deleteFile());
}

namespace
{
// Encodes a blank RGB image of the given size and returns the bytes as a std::string. The result
// can be served as a fault body, written to the cache and passed to readDeclaredImageSize.
std::string encoded (juce::ImageFileFormat&& format, int width, int height)
{
    juce::MemoryOutputStream bytes;
    format.writeImageToStream (juce::Image (juce::Image::RGB, width, height, true), bytes);
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getDataSize());
}

// A 1 x 1 GIF whose image descriptor declares the width given, whatever its header says.
std::string gifWithImageWidth (int width)
{
    std::string gif ("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                     ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
        35);
    // Writes the width low byte first, then high byte. For 20000 (0x4E20) that is 0x20, then 0x4E.
    gif[24] = (char) (width & 0xff);
    gif[25] = (char) (width >> 8);
    return gif;
}
} // namespace

// A few bytes can declare enough pixels to take gigabytes once decoded: such pictures are refused
// unread, as failed pictures, whether fetched or found in the cache.
TEST (ProductImages, PicturesDeclaringTooManyPixelsAreRefusedBeforeDecoding)
{
    // Each case has a label, the bytes to serve and the size readDeclaredImageSize must report for
    // them.
    struct Case
    {
        const char* what;
        std::string bytes;
        juce::Point<int> declared;
    };

    // Whether a case fits is computed from largest, so the 20000-pixel sides are refused only
    // because they exceed it. The largest+1 case sits just past the limit.
    const auto largest = maximumImageSide;
    const Case cases[] = {
        { "PNG", *Fault::picture (64, 48).body, { 64, 48 } },
        { "PNG at the largest size", *Fault::picture (largest, 1).body, { largest, 1 } },
        { "wide PNG", *Fault::picture (largest + 1, 1).body, { largest + 1, 1 } },
        { "tall PNG", *Fault::picture (1, 20000).body, { 1, 20000 } },
        { "JPEG", encoded (juce::JPEGImageFormat(), 40, 30), { 40, 30 } },
        { "wide JPEG", encoded (juce::JPEGImageFormat(), 20000, 1), { 20000, 1 } },
        { "GIF", gifWithImageWidth (1), { 1, 1 } },
        { "GIF whose image is wider than its screen", gifWithImageWidth (20000), { 20000, 1 } },
    };

    LocalServices services;
    velmarine_utilities::TaskRunner runner ("Images");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // GIFs are never decoded: the framework's GIF decoder reads outside its tables on some.
        const auto isGIF = c.bytes.rfind ("GIF", 0) == 0;
        // A picture is expected valid only when both sides are within largest and it is not a GIF.
        // For example, the 1 x 1 GIF declares a fitting size but is still expected to come back
        // null.
        const auto fits = c.declared.x <= largest && c.declared.y <= largest && ! isGIF;

        // The declared size must be readable for every case, refused ones included, because
        // refusal rests on it.
        const auto declared = readDeclaredImageSize (c.bytes.data(), c.bytes.size());
        ASSERT_TRUE (declared.has_value());
        EXPECT_EQ (*declared, c.declared);

        Fault picture;
        picture.body = c.bytes;
        services.setFault (velmarine_services::Routes::images, picture);
        auto product = productWithThumbnail (thumbnailURL (services.getBaseURL(), "TidewaterReverb"));
        auto delivery = std::make_shared<Delivery>();
        const auto handle
            = downloadImageFromURL (runner, product, [delivery] (juce::Image image) { delivery->add (image); });

        ASSERT_TRUE (runMessageLoopUntil ([&] { return delivery->count() > 0; }, 10000));
        EXPECT_EQ (delivery->images[0].isValid(), fits);

        // The same bytes written straight into the cache check that loadImageFromCache applies the
        // same limit as the fetch.
        const auto cached = getImageCacheFile ("Planted");
        cached.getParentDirectory().createDirectory();
        ASSERT_TRUE (cached.replaceWithData (c.bytes.data(), c.bytes.size()));
        // Drops images held only by juce::ImageCache, so this case's load cannot see a picture
        // kept from an earlier case.
        juce::ImageCache::releaseUnusedImages();
        EXPECT_EQ (loadImageFromCache ("Planted").isValid(), fits);
    }

    // An empty buffer, bare PNG, JPEG and GIF signatures, and HTML each carry no size, so
    // readDeclaredImageSize must return no value.
    for (const auto* notAPicture : { "", "\x89PNG\r\n\x1a\n", "\xff\xd8\xff\xe0", "GIF89a", "<html>picture</html>" })
        EXPECT_FALSE (readDeclaredImageSize (notAPicture, std::strlen (notAPicture)).has_value()) << notAPicture;
}
