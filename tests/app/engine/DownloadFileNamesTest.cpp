#include "engine/DownloadFolders.h"

#include "support/HomeDownloadsFolders.h"
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (DownloadFileNames, NameIsTheUnescapedLastPathPartMadeSafe)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://downloads.velmarine.com/files/My%20Product+Setup.deb", "My Product Setup.deb" },
        { "https://downloads.velmarine.com/files/Quorelle_2_4_1_linux64.deb?token=abc&x=1",
            "Quorelle_2_4_1_linux64.deb" },
        { "https://downloads.velmarine.com/Guide.pdf", "Guide.pdf" },
        { "https://downloads.velmarine.com/files/%C3%A9t%C3%A9.pdf", "\xc3\xa9t\xc3\xa9.pdf" },
        // Escaped slashes split like real ones: the name never names another folder.
        { "https://host/files/..%2F..%2F.bashrc", ".bashrc" },
        { "https://host/files/a%2Fb%2Fc.deb", "c.deb" },
        // Names that would be the folder itself or its parent, or nothing at all.
        { "https://host/files/..", "download" },
        { "https://host/files/%2E%2E", "download" },
        { "https://host/files/.", "download" },
        { "https://host/files/", "download" },
        { "https://host/files/%20%20", "download" },
        { "https://host/files/...", "download" },
        // Characters the shell treats specially, and control characters, are replaced.
        { "https://host/files/%24(touch%20pwned).pdf", "_(touch pwned).pdf" },
        { "https://host/files/%60id%60.deb", "_id_.deb" },
        { "https://host/files/it%27s%22quoted%22.pdf", "it_s_quoted_.pdf" },
        { "https://host/files/back%5Cslash.pdf", "back_slash.pdf" },
        { "https://host/files/line%0Abreak%09tab%1B.pdf", "line_break_tab_.pdf" },
        { "https://host/files/del%7F.pdf", "del_.pdf" },
        { "https://host/files/next%C2%85line%C2%9B31m.pdf", "next_line_31m.pdf" },
        // Invisible characters that change how a name reads are dropped: bidirectional controls,
        // zero-width characters, byte-order marks, tags.
        { "https://host/files/%E2%80%AEgpj.exe", "gpj.exe" },
        { "https://host/files/photo%E2%80%AEgpj.exe", "photogpj.exe" },
        { "https://host/files/a%E2%80%AAb%E2%80%ABc%E2%80%ACd%E2%80%ADe.deb", "abcde.deb" },
        { "https://host/files/a%E2%81%A6b%E2%81%A7c%E2%81%A8d%E2%81%A9e.deb", "abcde.deb" },
        { "https://host/files/%E2%80%8Bs%E2%80%8Ce%E2%80%8Dt%E2%80%8Eu%E2%80%8Fp.deb", "setup.deb" },
        { "https://host/files/%EF%BB%BFguide%C2%AD.pdf%E2%81%A0", "guide.pdf" },
        { "https://host/files/line%E2%80%A8para%E2%80%A9.pdf", "linepara.pdf" },
        { "https://host/files/tag%F3%A0%80%81%F3%A0%81%A1.pdf", "tag.pdf" },
        { "https://host/files/%E2%80%AE%E2%80%8B", "download" },
        // Escapes that spell bytes which are no UTF-8 read as replacement characters.
        { "https://host/files/cut%DF", "cut\xef\xbf\xbd" },
        { "https://host/files/a%C0%AFb.pdf",
            "a\xef\xbf\xbd\xef\xbf\xbd"
            "b.pdf" },
        // A leading "~" would name the home folder.
        { "https://host/files/~", "_" },
        { "https://host/files/~root%2F.ssh", ".ssh" },
        { "https://host/files/~guide.pdf", "_guide.pdf" },
    };

    // A name made of broken UTF-8 reads past its end, endlessly in a debug build: a regression
    // must fail, not hang.
    for (const auto& [url, expected] : cases)
    {
        const auto name = velmarine_test::callWithDeadline (
            [url = juce::String (url)] { return fileNameFromURL (juce::URL (url)); });
        EXPECT_EQ (name, std::optional<juce::String> (juce::String::fromUTF8 (expected))) << url;
    }
}

TEST (DownloadFileNames, EveryNameStaysDirectlyInTheDownloadFolder)
{
    velmarine_test::ScopedTemporaryFolder folder;

    for (const auto* url : { "https://host/..", "https://host/files/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd", "https://host/%2F",
             "https://host/files/~", "https://host/files/-rf", "https://host/a/..%5C..%5Cx" })
    {
        const auto destination = folder.getFolder().getChildFile (fileNameFromURL (juce::URL (url)));
        EXPECT_EQ (destination.getParentDirectory(), folder.getFolder()) << url;
    }
}

TEST (DownloadFolders, DefaultFolderIsTheHomeDownloadsFolderElseTheDesktop)
{
    const velmarine_test::ScopedHomeWithoutDownloadsFolders homeWithoutDownloadsFolders;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (findHomeDownloadsFolder(), juce::File());
    EXPECT_EQ (defaultDownloadFolder(), juce::File::getSpecialLocation (juce::File::userDesktopDirectory));

    ASSERT_TRUE (home.getChildFile ("My Downloads").createDirectory());
    EXPECT_EQ (defaultDownloadFolder(), home.getChildFile ("My Downloads"));

    ASSERT_TRUE (home.getChildFile ("Downloads").createDirectory());
    EXPECT_EQ (findHomeDownloadsFolder(), home.getChildFile ("Downloads"));
    EXPECT_EQ (defaultDownloadFolder(), home.getChildFile ("Downloads"));
}
