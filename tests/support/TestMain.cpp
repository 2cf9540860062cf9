#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
std::string sandboxPath;

// Each test process gets its own HOME and TMPDIR, so no test reads or writes the user's settings
// and tests running side by side never see each other's files.
void enterSandbox()
{
    const char* base = std::getenv ("TMPDIR");
    std::string templ = std::string (base != nullptr ? base : "/tmp") + "/velmarine-test-XXXXXX";

    if (mkdtemp (templ.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        std::exit (2);
    }

    sandboxPath = templ;
    const auto home = sandboxPath + "/home";
    const auto tmp = sandboxPath + "/tmp";
    juce::File (home).createDirectory();
    juce::File (tmp).createDirectory();
    setenv ("HOME", home.c_str(), 1);
    setenv ("TMPDIR", tmp.c_str(), 1);
}

// The framework unloads the X11 library at shutdown, before the leak checker of an address-
// sanitizer build runs; what the library keeps for the life of the process (its input-method
// state, once a window has had the focus) would then be reported as leaks from an unnamed module.
void keepX11LoadedForTheLeakChecker()
{
#if defined(__SANITIZE_ADDRESS__)
    dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);
#endif
}
} // namespace

#if defined(__SANITIZE_THREAD__)
// Races that are not ours, one line each:
// - Debian's cpp-httplib, which the local services run on, is a shared library built without the
//   thread sanitizer: its own synchronisation is partly unseen, so the memory functions it calls
//   are reported as racing between its worker threads, with none of our code on either side.
// - The framework's web stream is cancelled from another thread, as its cancel() is meant to be
//   (it cuts a blocking read short); cancel() clears the connection under the stream's own lock,
//   but read() first checks isError(), which reads that connection without the lock. Both sides
//   are the framework's own functions; our callers guard everything else of the stream.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libcpp-httplib.so\n"
           "race:juce::WebInputStream::Pimpl::isError\n";
}
#endif

namespace
{
/** Turns a JUCE assertion into a test failure; after the tests (the leak detector runs at exit) it
    ends the process with an error, so the run still fails. */
class AssertionLogger final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        std::fprintf (stderr, "%s\n", message.toRawUTF8());

        if (! message.startsWith ("JUCE Assertion failure"))
            return;

        if (testsFinished)
            std::_Exit (3);

        ADD_FAILURE() << message;
    }

    std::atomic<bool> testsFinished { false };
};
} // namespace

namespace velmarine_test
{
juce::File getSandboxFolder()
{
    return juce::File (sandboxPath);
}
} // namespace velmarine_test

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    enterSandbox();
    keepX11LoadedForTheLeakChecker();

    // Deliberately never deleted: assertions from static destructors must still reach it.
    auto* logger = new AssertionLogger();
    juce::Logger::setCurrentLogger (logger);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    logger->testsFinished = true;
    juce::File (sandboxPath).deleteRecursively();
    return result;
}
