#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace velmarine_fuzz
{
namespace
{
// The framework's debug checks fire on much that hostile input holds (an empty JSON key, bytes that
// are not UTF-8) and are no findings by themselves: what matters is what our code makes of the
// result, which the targets check, and memory errors, which the sanitizers catch. Kept quiet, so
// that they do not slow the fuzzer down.
class QuietLogger final : public juce::Logger
{
public:
    void logMessage (const juce::String&) override { }
};

void enterSandbox()
{
    const char* base = std::getenv ("TMPDIR");
    std::string templ = std::string (base != nullptr ? base : "/tmp") + "/velmarine-fuzz-XXXXXX";

    if (mkdtemp (templ.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        std::exit (2);
    }

    for (const auto* name : { "home", "tmp" })
    {
        const auto path = templ + "/" + name;
        juce::File (path).createDirectory();
        setenv (std::string (name) == "home" ? "HOME" : "TMPDIR", path.c_str(), 1);
    }

    static const juce::File sandbox (templ);
    std::atexit ([] { sandbox.deleteRecursively(); });
}
} // namespace

InputScope::InputScope()
{
    static const bool initialised = []
    {
        enterSandbox();
        // Never deleted: the framework still logs while static objects are destroyed at exit.
        juce::Logger::setCurrentLogger (new QuietLogger());
        juce::MessageManager::getInstance();
        return true;
    }();

    juce::ignoreUnused (initialised);
}

juce::String toText (const uint8_t* data, size_t size)
{
    return velmarine_utilities::textFromBytes (data, size);
}

ScratchFolder::ScratchFolder()
    : folder (juce::File::createTempFile ("input"))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

void fail (const char* promise, const char* file, int line)
{
    std::fprintf (stderr, "broken promise at %s:%d: %s\n", file, line, promise);
    std::abort();
}
} // namespace velmarine_fuzz
