#include "LocalServices.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>

namespace
{
constexpr const char* usage
    = "Usage: velmarine_services_server [--port N] [--catalogue FILE] [--generated-products N] [--sessions FILE]";

// Exit codes besides 0 and 1 (the catalogue or the sessions file refused, the port not bound for
// another reason), so that a caller can tell a port another program holds from the rest.
constexpr int usageRefused = 2, portTaken = 3;

/** The options given, each as "--name value" or "--name=value", or nothing when an argument is not
    one of them or lacks its value: a mistyped option must not start a server on a port nobody asked for. */
std::optional<std::map<juce::String, juce::String>> parseOptions (const juce::StringArray& arguments)
{
    static const juce::StringArray names { "--port", "--catalogue", "--generated-products", "--sessions" };
    static const juce::StringArray numeric { "--port", "--generated-products" };
    std::map<juce::String, juce::String> options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto name = arguments[i].upToFirstOccurrenceOf ("=", false, false);

        if (! names.contains (name))
            return std::nullopt;

        const auto joined = arguments[i].containsChar ('=');

        if (! joined && i + 1 >= arguments.size())
            return std::nullopt;

        const auto value = joined ? arguments[i].fromFirstOccurrenceOf ("=", false, false) : arguments[++i];

        if (value.isEmpty() || (numeric.contains (name) && ! value.containsOnly ("0123456789")))
            return std::nullopt;

        options[name] = value;
    }

    if (options.count ("--port") > 0 && options["--port"].getLargeIntValue() > 65535)
        return std::nullopt;

    return options;
}
} // namespace

// The local Velmarine services on their own:
// velmarine_services_server [--port N] [--catalogue FILE] [--generated-products N] [--sessions FILE]
// With --generated-products, the account collection@example.com (password "many products") owns N
// made-up products. With --sessions, the sessions are kept in that file, so that a new server on it
// accepts the tokens an earlier one issued; a file there that is not a sessions file of ours is left
// as it is, and the server ends with 1, as it does when other services use the file. Once it serves,
// prints the base URL, then serves until SIGTERM or SIGINT. Ends with 2 on an unknown option, with 3
// when another program holds the port, with 1 when the port cannot be bound for another reason, or
// for one it cannot learn.
int main (int argc, char* argv[])
{
    // Blocked before any thread starts, so that every thread inherits the mask and only the wait
    // below receives them.
    sigset_t endingSignals;
    sigemptyset (&endingSignals);
    sigaddset (&endingSignals, SIGTERM);
    sigaddset (&endingSignals, SIGINT);
    pthread_sigmask (SIG_BLOCK, &endingSignals, nullptr);

    const juce::ScopedJuceInitialiser_GUI juce;
    auto options = parseOptions (juce::StringArray (argv + 1, argc - 1));

    if (! options.has_value())
    {
        std::fprintf (stderr, "%s\n", usage);
        return usageRefused;
    }

    auto catalogue = velmarine_services::Catalogue::getDefault();

    if (const auto path = (*options)["--catalogue"]; path.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        const auto loaded = velmarine_services::Catalogue::load (file, catalogue);

        if (loaded.failed())
        {
            std::fprintf (stderr, "%s\n", loaded.getErrorMessage().toRawUTF8());
            return 1;
        }
    }

    if (const auto count = (*options)["--generated-products"].getIntValue(); count > 0)
        catalogue.addGeneratedAccount (velmarine_services::Catalogue::generatedAccountEmail, "many products", count);

    juce::File sessionsFile;

    if (const auto path = (*options)["--sessions"]; path.isNotEmpty())
        sessionsFile = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    const auto port = (*options)["--port"].getIntValue();
    velmarine_services::LocalServices services (std::move (catalogue), port, sessionsFile);

    // Refused, or in use by other services.
    if (const auto refusal = services.getAccountService().getSessionsFileRefusal(); refusal.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", refusal.toRawUTF8());
        return 1;
    }

    if (const auto error = services.getBindError(); error != 0)
    {
        const auto where = port != 0 ? "on port " + juce::String (port) : juce::String ("on any port");
        const auto why = error == EADDRINUSE                               ? juce::String ("another program holds it")
            : error == velmarine_services::LocalServices::unknownBindError ? juce::String ("the reason is not known")
                                                                           : juce::String (std::strerror (error));
        std::fprintf (stderr, "Cannot listen %s: %s\n", where.toRawUTF8(), why.toRawUTF8());
        return error == EADDRINUSE ? portTaken : 1;
    }

    std::printf ("%s\n", services.getBaseURL().toRawUTF8());
    std::fflush (stdout);

    int received = 0;
    sigwait (&endingSignals, &received);
    return 0;
}
