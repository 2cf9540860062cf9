#include "engine/DownloadBehaviour.h"
#include "engine/DownloadFolders.h"

#include "services/LocalServices.h"
#include "support/HomeDownloadsFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// What the rules do with a file: S (install silently), R (run), V (reveal), M (moved: the move
// rule takes it), in that order; "-" for none.
juce::String classify (const DownloadBehaviour& rules, const juce::String& fileName)
{
    const juce::File file ("/downloads/" + fileName);
    juce::String result;

    if (rules.matches (DownloadBehaviour::ExtensionRule::installSilently, file))
        result << "S";

    if (rules.matches (DownloadBehaviour::ExtensionRule::run, file))
        result << "R";

    if (rules.matches (DownloadBehaviour::ExtensionRule::reveal, file))
        result << "V";

    if (rules.getContentDestination (file) != juce::File())
        result << "M";

    return result.isEmpty() ? "-" : result;
}

const juce::StringArray probeFiles { "tool.exe", "setup.pkg", "setup.msi", "image.dmg", "guide.pdf", "pack.content",
    "strings.vmpack", "samples.vmsamples", "pack.zip", "app.deb", "README" };

// The classification of every probe file, "name:rules" separated by spaces.
juce::String classifyAll (const DownloadBehaviour& rules)
{
    juce::StringArray parts;

    for (const auto& name : probeFiles)
        parts.add (name + ":" + classify (rules, name));

    return parts.joinIntoString (" ");
}

juce::File homeDownloads()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");
}
} // namespace

// Whether the home folder has a downloads folder decides what "$downloads$" and the built-in packs
// move to: each test starts without one and leaves none behind.
class DownloadRules : public testing::Test
{
protected:
    const velmarine_test::ScopedHomeWithoutDownloadsFolders homeWithoutDownloadsFolders;
};

TEST_F (DownloadRules, BuiltInRules)
{
    DownloadBehaviour rules;
    EXPECT_EQ (classifyAll (rules),
        "tool.exe:S setup.pkg:S setup.msi:R image.dmg:R guide.pdf:V pack.content:M "
        "strings.vmpack:- samples.vmsamples:- pack.zip:- app.deb:- README:-");
    EXPECT_EQ (rules.getContentDestination (juce::File ("/x/pack.content")), velmarineContentFolder());
    EXPECT_TRUE (velmarineContentFolder().isDirectory());
}

TEST_F (DownloadRules, BuiltInContentPacksMoveToTheHomeDownloadsFolderWhenItExists)
{
    ASSERT_TRUE (homeDownloads().createDirectory());
    DownloadBehaviour rules;
    EXPECT_EQ (classify (rules, "strings.vmpack"), "M");
    EXPECT_EQ (rules.getContentDestination (juce::File ("/x/samples.vmsamples")), homeDownloads());
}

TEST_F (DownloadRules, ServedRulesReplaceTheKeysTheyName)
{
    velmarine_test::ScopedTemporaryFolder temporary;
    const auto existing = temporary.getChildFile ("zips");
    ASSERT_TRUE (existing.createDirectory());
    const auto missing = temporary.getChildFile ("missing").getFullPathName();

    const std::pair<juce::String, juce::String> cases[] = {
        // Only run: the other rules keep their built-in values.
        { R"({"run": "deb"})",
            "tool.exe:S setup.pkg:S setup.msi:- image.dmg:- guide.pdf:V pack.content:M strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:- app.deb:R README:-" },
        // An empty list matches files without an extension.
        { R"({"run": ""})",
            "tool.exe:S setup.pkg:S setup.msi:- image.dmg:- guide.pdf:V pack.content:M strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:- app.deb:- README:R" },
        // Leading dots, white space and letter case in the lists; other keys are ignored.
        { R"({"reveal": ".PDF ; Zip", "install_silently": "pkg", "colour": "blue"})",
            "tool.exe:- setup.pkg:S setup.msi:R image.dmg:R guide.pdf:V pack.content:M strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:V app.deb:- README:-" },
        // Values are taken as text: a number as its digits, null as the empty list.
        { R"({"install_silently": 5, "reveal": null})",
            "tool.exe:- setup.pkg:- setup.msi:R image.dmg:R guide.pdf:- pack.content:M strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:- app.deb:- README:V" },
        // The move rule is replaced whole; $downloads$ without a Downloads folder moves nothing.
        { R"({"move": {"zip": "$downloads$"}})",
            "tool.exe:S setup.pkg:S setup.msi:R image.dmg:R guide.pdf:V pack.content:- strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:- app.deb:- README:-" },
        // Another "$" text names no folder: the move rule becomes empty.
        { R"({"move": {"zip": "$temp$"}})",
            "tool.exe:S setup.pkg:S setup.msi:R image.dmg:R guide.pdf:V pack.content:- strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:- app.deb:- README:-" },
        // A relative path names no folder.
        { R"({"move": {"zip": "zips"}})",
            "tool.exe:S setup.pkg:S setup.msi:R image.dmg:R guide.pdf:V pack.content:- strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:- app.deb:- README:-" },
        // A folder path counts while the folder exists.
        { R"({"move": {"zip": ")" + existing.getFullPathName() + R"(", "deb": ")" + missing + R"("}})",
            "tool.exe:S setup.pkg:S setup.msi:R image.dmg:R guide.pdf:V pack.content:- strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:M app.deb:- README:-" },
        // Silent installers and files to run are never moved.
        { R"({"install_silently": "zip", "run": "deb", "move": {"zip": ")" + existing.getFullPathName()
                + R"(", "deb": ")" + existing.getFullPathName() + R"("}})",
            "tool.exe:- setup.pkg:- setup.msi:- image.dmg:- guide.pdf:V pack.content:- strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:S app.deb:R README:-" },
        // A move that is not an object leaves the move rule alone.
        { R"({"move": "zip", "reveal": "pdf;deb"})",
            "tool.exe:S setup.pkg:S setup.msi:R image.dmg:R guide.pdf:V pack.content:M strings.vmpack:- "
            "samples.vmsamples:- "
            "pack.zip:- app.deb:V README:-" },
    };

    const auto builtIn = classifyAll (DownloadBehaviour());

    for (const auto& [served, expected] : cases)
    {
        DownloadBehaviour rules;
        rules.setRules (served);
        EXPECT_EQ (classifyAll (rules), expected) << served;
    }

    for (const auto* notAnObject :
        { "", "[1, 2]", "\"run\"", "42", "<html><body>Not Found</body></html>", "{\"run\": " })
    {
        DownloadBehaviour rules;
        rules.setRules (notAnObject);
        EXPECT_EQ (classifyAll (rules), builtIn) << notAnObject;
    }
}

// The framework's JSON reader overflows on such numbers; rules never hold one.
TEST_F (DownloadRules, ADocumentWithANumberTooLongToReadIsRefusedWhole)
{
    const std::pair<const char*, bool> cases[] = {
        { "55555555555555555555", false },
        { "555555555555555555", true },
        // Nineteen digits can exceed the largest 64-bit integer already; eighteen never do.
        { "9999999999999999999", false },
        { "999999999999999999", true },
        // The exponent of a number found by fuzzing.
        { "555e55555555555", false },
        { "5e-55555555555", false },
        { "5E+0000000005555555555", false },
        { "5.5e555555555", true },
    };

    for (const auto& [number, applied] : cases)
    {
        DownloadBehaviour rules;
        rules.setRules (juce::String (R"({ "run": "deb", "version": )") + number + " }");
        EXPECT_EQ (rules.matches (DownloadBehaviour::ExtensionRule::run, juce::File ("/d/Product.deb")), applied)
            << number;
    }
}

TEST_F (DownloadRules, FileNamesMatchListsIgnoringCaseButMoveKeysExactly)
{
    DownloadBehaviour rules;
    const std::pair<const char*, const char*> cases[] = {
        { "report.PDF", "V" },
        { "Setup.Msi", "R" },
        { "TOOL.EXE", "S" },
        { "pack.content", "M" },
        { "pack.Content", "-" },
        { "pack.CONTENT", "-" },
        { "my.pdf.content", "M" },
        { "pack.content.pdf", "V" },
        { "pdf", "-" },
        { "archive.tar.gz", "-" },
        { "My Product Setup.dmg", "R" },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (classify (rules, name), expected) << name;
}

namespace
{
// Runs one fetch of the rules from the services and waits for it to end.
juce::String fetchAndClassify (velmarine_services::LocalServices& services)
{
    const velmarine_utilities::ScopedServiceEndpoints endpoints (services.getEndpoints());
    DownloadBehaviour rules;
    rules.startThread();
    EXPECT_TRUE (rules.waitForThreadToExit (20000));
    return classifyAll (rules);
}
} // namespace

TEST_F (DownloadRules, FetchSendsTheRulesTokenAndAppliesTheServedRules)
{
    velmarine_services::LocalServices services;
    services.setDownloadRules (R"({"run": "deb", "move": {"zip": "$velmarine_content$"}})");

    EXPECT_EQ (fetchAndClassify (services),
        "tool.exe:S setup.pkg:S setup.msi:- image.dmg:- guide.pdf:V pack.content:- strings.vmpack:- "
        "samples.vmsamples:- "
        "pack.zip:M app.deb:R README:-");

    const auto requests = services.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, velmarine_utilities::ServiceEndpoints::downloadRulesPath);
    EXPECT_EQ (requests[0].getHeader ("Authorization"),
        juce::String ("Bearer ") + velmarine_services::LocalServices::rulesToken);
}

TEST_F (DownloadRules, BuiltInRulesStayWhenTheServiceFails)
{
    velmarine_services::LocalServices services;
    const auto builtIn = classifyAll (DownloadBehaviour());

    velmarine_services::Fault errorPage;
    errorPage.status = 500;
    errorPage.body = R"({"run": "deb"})";
    velmarine_services::Fault html;
    html.body = "<html><body>Bad gateway</body></html>";
    velmarine_services::Fault cutShort;
    cutShort.cutAfterBytes = 12;

    for (const auto& fault : { errorPage, html, cutShort })
    {
        services.setFault (velmarine_utilities::ServiceEndpoints::downloadRulesPath, fault);
        EXPECT_EQ (fetchAndClassify (services), builtIn);
    }

    velmarine_utilities::ServiceEndpoints refused
        = velmarine_utilities::ServiceEndpoints::forBaseURL (services.getRefusedBaseURL());
    const velmarine_utilities::ScopedServiceEndpoints endpoints (refused);
    DownloadBehaviour rules;
    rules.startThread();
    EXPECT_TRUE (rules.waitForThreadToExit (20000));
    EXPECT_EQ (classifyAll (rules), builtIn);
}

TEST_F (DownloadRules, DestroyingTheRulesCutsAStalledFetchShort)
{
    velmarine_services::LocalServices services;
    velmarine_services::Fault stalled;
    stalled.stallAfterBytes = 5;
    services.setFault (velmarine_utilities::ServiceEndpoints::downloadRulesPath, stalled);
    const velmarine_utilities::ScopedServiceEndpoints endpoints (services.getEndpoints());

    auto rules = std::make_unique<DownloadBehaviour>();
    rules->startThread();
    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return ! services.getRequests().empty(); }));
    velmarine_test::runMessageLoopFor (300);
    ASSERT_TRUE (rules->isThreadRunning());

    // Bounded waiting is the behaviour here: the thread must end long before it would be killed.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    rules.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
}
