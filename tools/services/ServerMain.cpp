#include "LocalServices.h"

#include <csignal>
#include <pthread.h>

namespace
{
// The value after "--name", or after "--name=" in the same argument.
juce::String getOption (const juce::StringArray& arguments, const juce::String& name)
{
    for (int i = 0; i < arguments.size(); ++i)
    {
        if (arguments[i] == name)
            return arguments[i + 1];

        if (arguments[i].startsWith (name + "="))
            return arguments[i].fromFirstOccurrenceOf ("=", false, false);
    }

    return {};
}
} // namespace

// The local Velmarine services on their own:
// velmarine_services_server [--port N] [--catalogue FILE] [--generated-products N] [--sessions FILE]
// With --generated-products, the account collection@example.com (password "many products") owns N
// made-up products. With --sessions, the sessions are kept in that file, so that a new server on it
// accepts the tokens an earlier one issued. Once it serves, prints the base URL, then serves until
// SIGTERM or SIGINT.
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
    const auto arguments = juce::StringArray (argv + 1, argc - 1);

    auto catalogue = velmarine_services::Catalogue::getDefault();

    if (const auto path = getOption (arguments, "--catalogue"); path.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        const auto loaded = velmarine_services::Catalogue::load (file, catalogue);

        if (loaded.failed())
        {
            std::fprintf (stderr, "%s\n", loaded.getErrorMessage().toRawUTF8());
            return 1;
        }
    }

    if (const auto count = getOption (arguments, "--generated-products").getIntValue(); count > 0)
        catalogue.addGeneratedAccount (velmarine_services::Catalogue::generatedAccountEmail, "many products", count);

    juce::File sessionsFile;

    if (const auto path = getOption (arguments, "--sessions"); path.isNotEmpty())
        sessionsFile = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    const auto port = getOption (arguments, "--port").getIntValue();
    velmarine_services::LocalServices services (std::move (catalogue), port, sessionsFile);

    if (! services.isRunning())
    {
        std::fprintf (stderr, "Cannot listen on port %d\n", port);
        return 1;
    }

    if (const auto problem = services.getAccountService().getSessionsFileProblem(); problem.isNotEmpty())
        std::fprintf (stderr, "%s\n", problem.toRawUTF8());

    std::printf ("%s\n", services.getBaseURL().toRawUTF8());
    std::fflush (stdout);

    int received = 0;
    sigwait (&endingSignals, &received);
    return 0;
}
