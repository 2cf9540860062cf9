#include "CommandLineQueue.h"
#include "app/engine/ProductDownloadFixture.h"

#include <sstream>

namespace
{
/** Collects what is written to the standard error stream while it exists. */
class CapturedErrorStream
{
public:
    CapturedErrorStream()
        : previous (std::cerr.rdbuf (captured.rdbuf()))
    {
    }
    ~CapturedErrorStream() { std::cerr.rdbuf (previous); }

    std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* previous;
};
} // namespace

/** A queue of its own (not the program's singleton) on a signed-in account whose product files
    stall, so that every started download stays listed in the order it was started. */
class CommandLineQueueTest : public ProductDownloadFixture
{
protected:
    CommandLineQueueTest()
    {
        for (const auto* id : { "VMAlpha", "VMBeta", "VMGamma", "VMDelta" })
            addProduct (id, juce::String (id) + ".deb");

        slowDownFiles (0, 0);
    }

    ~CommandLineQueueTest() override
    {
        for (const auto& task : shared->downloader.taskList.getTasks())
            task->cancelled = true;
    }

    /** The products whose downloads have started, in the order they started. */
    juce::StringArray startedProducts() const
    {
        juce::StringArray ids;

        for (const auto& task : shared->downloader.taskList.getTasks())
            ids.add (task->name.upToFirstOccurrenceOf (" product", false, false));

        return ids;
    }

    CommandLineQueue queue;
};

TEST_F (CommandLineQueueTest, LinesWaitForTheAccountThenRunOldestFirstAndLaterLinesRunAtOnce)
{
    queue.addCommandLine ("--productID=VMBeta");
    queue.addCommandLine ("\"--productID=VMGamma VMAlpha\"");
    velmarine_test::runMessageLoopFor (600);
    EXPECT_TRUE (startedProducts().isEmpty());

    // The target alone runs nothing: the lines wait for the next tick.
    queue.setTarget (shared);
    EXPECT_TRUE (startedProducts().isEmpty());

    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return startedProducts().size() == 3; }));
    EXPECT_EQ (startedProducts(), juce::StringArray ({ "VMBeta", "VMGamma", "VMAlpha" }));

    // Each line runs once.
    velmarine_test::runMessageLoopFor (600);
    EXPECT_EQ (startedProducts().size(), 3);

    queue.addCommandLine ("--productID=VMDelta");
    EXPECT_EQ (startedProducts(), juce::StringArray ({ "VMBeta", "VMGamma", "VMAlpha", "VMDelta" }));
}

TEST_F (CommandLineQueueTest, WhatALineStartsAndWhatItPrints)
{
    struct Case
    {
        const char* line;
        juce::StringArray started;
        std::string printed;
    };

    const Case cases[] = {
        { "--productID=VMAlpha", { "VMAlpha" }, "" },
        { "\"--productID=VMAlpha VMBeta\"", { "VMAlpha", "VMBeta" }, "" },
        { "\"--productID=VMBeta  VMAlpha\"", { "VMBeta", "VMAlpha" }, "" },
        { "--productID=VMAlpha VMBeta", { "VMAlpha" }, "" },
        { "--productID VMAlpha", {}, "" },
        { "--productID=vmalpha --productID=VMBeta", {}, "" },
        { "--productID=NotOwned", {}, "" },
        { "", {}, "Unrecognised arguments\n" },
        { "--productid=VMAlpha", {}, "Unrecognised arguments\n" },
    };

    queue.setTarget (shared);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        shared = makeSharedState();
        queue.setTarget (shared);

        const CapturedErrorStream errors;
        queue.addCommandLine (c.line);
        EXPECT_EQ (startedProducts(), c.started);
        EXPECT_EQ (errors.text(), c.printed);

        for (const auto& task : shared->downloader.taskList.getTasks())
            task->cancelled = true;
    }
}

TEST_F (CommandLineQueueTest, ALineWithoutTheAccountStartsNothing)
{
    const CapturedErrorStream errors;
    queue.runCommandLine ("--productID=VMAlpha");
    EXPECT_TRUE (startedProducts().isEmpty());
    EXPECT_EQ (errors.text(), "");
}

TEST_F (CommandLineQueueTest, AProductStillDownloadingIsNotStartedAgainWhileOneThatEndedIs)
{
    queue.setTarget (shared);

    // VMAlpha runs (its file stalls), VMBeta waits behind it.
    queue.addCommandLine ("--productID=VMAlpha");
    queue.addCommandLine ("--productID=VMBeta");

    queue.addCommandLine ("\"--productID=VMAlpha VMBeta VMGamma VMGamma\"");
    queue.addCommandLine ("--productID=VMBeta");
    EXPECT_EQ (startedProducts(), juce::StringArray ({ "VMAlpha", "VMBeta", "VMGamma" }));

    // A download that was cancelled has ended: it can be started again.
    auto beta = shared->downloadsState.getProduct ("VMBeta");
    getTask (getDownload (beta))->cancelled = true;
    beta.removeChild (getDownload (beta), nullptr);
    queue.addCommandLine ("--productID=VMBeta");
    ASSERT_TRUE (getDownload (beta).isValid());
    EXPECT_FALSE (getTask (getDownload (beta))->cancelled);
}
