#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace velmarine_test
{
/** A time that a test gives the code under test (a margin beyond its deadline, a moment to act
    in), as long as a plain build needs, stretched in a build whose instrumentation slows the code
    itself down: ThreadSanitizer checks every memory access, which makes the code several times
    slower, and large copies (the framework copies a megabyte of header lines again for each line)
    twenty times slower and more. */
constexpr int scaledForThisBuild (int plainBuildMs)
{
#if defined(__SANITIZE_THREAD__)
    return plainBuildMs * 10;
#else
    return plainBuildMs;
#endif
}

/** How long a test waits, unless it says otherwise, for what is bound to happen: far beyond what it
    takes on an idle machine, even in an instrumented build, so that a machine kept busy by the
    tests beside it, or by anything else, cannot fail the test; and well inside the five minutes a
    test may take, so that a failing wait is reported as such. A wait ends as soon as its
    condition holds: only a failing test waits this long. */
constexpr int eventuallyMs = 60000;

/** Runs the message loop until the condition holds or the time-out passes; returns the condition. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = eventuallyMs);

/** Runs the message loop for the given time. */
void runMessageLoopFor (int milliseconds);

/** Calls the function on a thread of its own and waits for its result up to the deadline: for
    code that a regression could send round a loop for ever, so that the test fails instead of
    hanging the run. Nothing when the deadline passes; the call is then left to run until the test
    process ends, so the function must own everything it uses (capture by value). */
template <typename Function>
auto callWithDeadline (Function function, int timeoutMs = 10000) -> std::optional<decltype (function())>
{
    using Result = decltype (function());
    auto outcome = std::make_shared<std::promise<Result>>();
    auto result = outcome->get_future();
    std::thread ([outcome, function = std::move (function)] { outcome->set_value (function()); }).detach();

    if (result.wait_for (std::chrono::milliseconds (timeoutMs)) != std::future_status::ready)
        return std::nullopt;

    return result.get();
}

/** A folder of its own for the running test, inside the sandboxed temporary folder; removed at the
    end of the test. */
class ScopedTemporaryFolder
{
public:
    ScopedTemporaryFolder();
    ~ScopedTemporaryFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryFolder)
};

/** The rows of a test's table that cannot run here (they need root, a tool), each with why. The
    test says them as its skip once the other rows have run, so that no row passes in silence:
    if (! skipped.isEmpty()) GTEST_SKIP() << skipped.describe(); */
class SkippedRows
{
public:
    /** Notes the row and returns true when there is a reason it cannot run; the caller passes over it. */
    bool skip (const juce::String& row, const juce::String& whyNotRunHere)
    {
        if (whyNotRunHere.isNotEmpty())
            rows.add (row + " (" + whyNotRunHere + ")");

        return whyNotRunHere.isNotEmpty();
    }

    bool isEmpty() const noexcept { return rows.isEmpty(); }

    juce::String describe() const { return "not run here: " + rows.joinIntoString ("; "); }

private:
    juce::StringArray rows;
};

/** The sandbox the test process runs in: HOME and TMPDIR point inside it. */
juce::File getSandboxFolder();

/** The build folder's place for files a person may want to look at (renders, screenshots). */
juce::File getArtefactsFolder();

/** The component painted with its children over the background, off-screen; at least one pixel
    each way. */
juce::Image renderComponent (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack);

/** Writes the image as a PNG into the artefacts folder (sub-folders made as needed); the file. */
juce::File writeArtefact (const juce::Image& image, const juce::String& fileName);
} // namespace velmarine_test
