#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace velmarine_fuzz
{
namespace
{
std::atomic<bool> handlingInput { false };

// An assertion of the framework's while an input is handled is a parser meeting input it was never
// meant to see: a finding. What the framework reports at exit is not the input's.
class AssertionsAreFindings final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        std::fprintf (stderr, "%s\n", message.toRawUTF8());

        if (handlingInput && message.startsWith ("JUCE Assertion failure"))
            std::abort();
    }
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
        juce::Logger::setCurrentLogger (new AssertionsAreFindings());
        juce::MessageManager::getInstance();
        return true;
    }();

    juce::ignoreUnused (initialised);
    handlingInput = true;
}

InputScope::~InputScope()
{
    handlingInput = false;
}

juce::String toText (const uint8_t* data, size_t size)
{
    return juce::String::createStringFromData (data, static_cast<int> (size));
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
