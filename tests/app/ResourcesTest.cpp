/*
 * Checks the resources compiled into the application: exact name lookups through findResource and
 * findFileName, and the format and content of the icon, font, change list and download catalogue,
 * each fetched through findResource.
 */
#include "ApplicationInfo.h"
#include "Resources.h"

#include <velmarine_utilities/velmarine_utilities.h>

#include <gtest/gtest.h>

namespace
{
// Decodes a resource as UTF-8 using the size that findResource reports, not a terminating zero.
juce::String resourceText (const char* name)
{
    int size = 0;
    const auto* data = Resources::findResource (name, size);
    return juce::String::fromUTF8 (data, size);
}
} // namespace

TEST (Resources, FindResourceGivesEachResourceWithItsSizeAndATerminatingZero)
{
    const std::tuple<const char*, const char*, int> resources[] = {
        { "changelist_txt", Resources::changelist_txt, Resources::changelist_txtSize },
        { "icon_png", Resources::icon_png, Resources::icon_pngSize },
        { "OpenSansRegular_ttf", Resources::OpenSansRegular_ttf, Resources::OpenSansRegular_ttfSize },
        { "Downloads_xml", Resources::Downloads_xml, Resources::Downloads_xmlSize },
    };

    for (const auto& [name, data, expectedSize] : resources)
    {
        int size = -1;
        EXPECT_EQ (Resources::findResource (name, size), data) << name;
        EXPECT_EQ (size, expectedSize) << name;
        EXPECT_GT (size, 0) << name;
        // The byte just past the reported size must be zero, so each resource can also be read as
        // a zero-terminated string.
        EXPECT_EQ (data[size], 0) << name;
    }
}

TEST (Resources, FindResourceRefusesFileNamesEmptyAndNullNames)
{
    // A file name, an empty name, a different case, an extra suffix and null must each be refused.
    // The size starts at 99, so a value left unset shows as a failure.
    for (const char* name : { "icon.png", "", "ICON_PNG", "Downloads_xml2", static_cast<const char*> (nullptr) })
    {
        int size = 99;
        EXPECT_EQ (Resources::findResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }
}

TEST (Resources, FindFileNameMatchesResourceNamesExactly)
{
    EXPECT_STREQ (Resources::findFileName ("Downloads_xml"), "Downloads.xml");
    EXPECT_STREQ (Resources::findFileName ("OpenSansRegular_ttf"), "OpenSans-Regular.ttf");
    EXPECT_STREQ (Resources::findFileName ("changelist_txt"), "changelist.txt");
    EXPECT_STREQ (Resources::findFileName ("icon_png"), "icon.png");
    EXPECT_EQ (Resources::findFileName ("downloads_xml"), nullptr);
    EXPECT_EQ (Resources::findFileName ("Downloads.xml"), nullptr);
    EXPECT_EQ (Resources::findFileName (nullptr), nullptr);
}

TEST (Resources, IconIsA512SquareImageWithAlpha)
{
    int size = 0;
    const auto* data = Resources::findResource ("icon_png", size);
    // A PNG file's signature holds the letters PNG at bytes 1 to 3.
    ASSERT_EQ (juce::String (data + 1, 3), "PNG");

    const auto icon = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    ASSERT_TRUE (icon.isValid());
    EXPECT_EQ (icon.getWidth(), 512);
    EXPECT_EQ (icon.getHeight(), 512);
    EXPECT_TRUE (icon.hasAlphaChannel());
    // The top-left pixel is fully transparent, so the alpha channel is really in use.
    EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (Resources, FontIsOpenSansRegular)
{
    int size = 0;
    const auto* data = Resources::findResource ("OpenSansRegular_ttf", size);
    ASSERT_GE (size, 4);
    // A TrueType font file starts with the big-endian sfnt version 0x00010000.
    EXPECT_EQ (juce::ByteOrder::bigEndianInt (data), 0x00010000u);

    const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Open Sans");
    EXPECT_EQ (typeface->getStyle(), "Regular");
}

TEST (Resources, ChangeListRunsFromTheNewestVersionToTheFirst)
{
    // trimEnd drops trailing whitespace, so the count of 86 does not depend on how the file ends.
    const auto lines = juce::StringArray::fromLines (resourceText ("changelist_txt").trimEnd());
    EXPECT_EQ (lines.size(), 86);
    EXPECT_EQ (lines[0], "Changes:");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], "v" + ApplicationInfo::version) << "the newest entry is this version";
    // Only printable ASCII and newline are allowed, so tabs, carriage returns and non-ASCII bytes
    // fail.
    EXPECT_TRUE (
        resourceText ("changelist_txt")
            .containsOnly (
                "\n !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"));

    juce::StringArray versions;

    // Starting at 2 skips the heading and its blank line. Every version heading after the first
    // must follow a blank line, and other non-blank lines must be bullets starting with a dash.
    for (int i = 2; i < lines.size(); ++i)
    {
        const auto& line = lines[i];

        if (line.startsWith ("v"))
        {
            EXPECT_TRUE (i == 2 || lines[i - 1].isEmpty()) << line;
            versions.add (line);
        }
        else if (line.isNotEmpty())
        {
            EXPECT_TRUE (line.startsWith ("- ")) << line;
        }
    }

    EXPECT_EQ (versions.size(), 24);
    EXPECT_EQ (versions[versions.size() - 1], "v0.0.1");
}

TEST (Resources, CatalogueHoldsElevenProductsAfterAnOlderCatalogueInAComment)
{
    const auto text = resourceText ("Downloads_xml");
    EXPECT_TRUE (text.startsWith ("<!--"));
    EXPECT_FALSE (text.contains ("<?xml"));
    EXPECT_FALSE (text.contains ("\r"));

    // Takes the text inside the first comment. A distance of 6 between the lines that are exactly
    // <PRODUCTS> and </PRODUCTS> means five lines sit between them.
    const auto comment = text.fromFirstOccurrenceOf ("<!--", false, false).upToFirstOccurrenceOf ("-->", false, false);
    EXPECT_EQ (juce::StringArray::fromLines (comment).indexOf ("</PRODUCTS>")
            - juce::StringArray::fromLines (comment).indexOf ("<PRODUCTS>"),
        6);

    const auto catalogue = juce::parseXML (text);
    ASSERT_NE (catalogue, nullptr);
    EXPECT_EQ (catalogue->getTagName(), "PRODUCTS");
    EXPECT_EQ (catalogue->getNumChildElements(), 11);

    const juce::StringArray urlAttributes { "macURL", "macURL32", "macURL64", "windowsURL", "windowsURL32",
        "windowsURL64", "linuxURL", "linuxURL64", "piURL" };
    // Counts products whose id attribute is present but empty; exactly three are expected.
    int withoutID = 0;

    for (auto* product : catalogue->getChildIterator())
    {
        EXPECT_EQ (product->getTagName(), "PRODUCT");
        EXPECT_TRUE (
            product->hasAttribute ("name") && product->hasAttribute ("id") && product->hasAttribute ("version"));
        withoutID += product->getStringAttribute ("id").isEmpty() ? 1 : 0;

        int urls = 0;

        // Counts the attributes whose names are among the download URL attributes; each product
        // needs at least one.
        for (int i = 0; i < product->getNumAttributes(); ++i)
            urls += urlAttributes.contains (product->getAttributeName (i)) ? 1 : 0;

        EXPECT_GE (urls, 1) << product->getStringAttribute ("name");
    }

    EXPECT_EQ (withoutID, 3);
}
