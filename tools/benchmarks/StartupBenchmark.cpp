// Starts the application five times for each account, each time with the account's session token
// already stored, against the local services, and prints how long it took to its first painted
// window and to its first painted product row, and its resident memory once it has gone idle.
// Measure with a Release build, on a display with a window manager:
//   xvfb-run -a scripts/with-window-manager.sh velmarine_startup_benchmark [--runs N]

#include "SpawnedProcess.h"
#include "StartupTrace.h"

#include "services/LocalServices.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>

namespace
{
using velmarine_services::Catalogue;
using velmarine_services::LocalServices;

constexpr int generatedProducts = 1000;
constexpr int momentTimeoutMs = 60000;

struct Run
{
    double windowMs = -1, productsMs = -1;
    juce::int64 idleResidentKiB = -1;
};

// The application's processor time so far, in clock ticks; -1 once it is gone.
long long readProcessorTicks (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

    // After the name: state is the first field, utime the 12th and stime the 13th.
    if (fields.size() < 13)
        return -1;

    return fields[11].getLargeIntValue() + fields[12].getLargeIntValue();
}

juce::int64 readResidentKiB (pid_t pid)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith ("VmRSS:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return -1;
}

// Waits until a whole second passes with (almost) no processor time used, at most 30 seconds.
void waitUntilIdle (pid_t pid)
{
    auto previous = readProcessorTicks (pid);

    for (int second = 0; second < 30 && previous >= 0; ++second)
    {
        juce::Thread::sleep (1000);
        const auto now = readProcessorTicks (pid);

        if (now - previous <= 1)
            return;

        previous = now;
    }
}

// A home of the run's own, holding the session the customer signed in to earlier.
juce::File prepareHome (const juce::File& sandbox, const juce::String& email, const juce::String& token)
{
    const auto home = sandbox.getChildFile ("home");
    const auto settings = home.getChildFile (".config/Velmarine/VelmarineDownloads.xml");
    settings.getParentDirectory().createDirectory();
    home.getChildFile ("Downloads").createDirectory();
    sandbox.getChildFile ("tmp").createDirectory();
    sandbox.getChildFile ("run").createDirectory();
    settings.replaceWithText ("<SETTINGS email=\"" + email + "\" authToken=\"" + token + "\"/>");
    return home;
}

Run startOnce (const juce::String& application, LocalServices& services, const juce::String& email)
{
    static const auto temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto sandbox = temporaryFolder.getNonexistentChildFile ("velmarine-startup", "");
    sandbox.createDirectory();
    const auto home = prepareHome (sandbox, email, services.getAccountService().issueToken (email));

    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("TMPDIR", sandbox.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_RUNTIME_DIR", sandbox.getChildFile ("run").getFullPathName().toRawUTF8(), 1);
    setenv (velmarine_utilities::ServiceEndpoints::environmentVariable, services.getBaseURL().toRawUTF8(), 1);
    setenv (StartupTrace::environmentVariable, "1", 1);

    Run run;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    velmarine_test::SpawnedProcess app (juce::StringArray { application });

    if (app.waitForLine (StartupTrace::windowPainted, momentTimeoutMs))
        run.windowMs = juce::Time::getMillisecondCounterHiRes() - start;

    if (app.waitForLine (StartupTrace::productsListed, momentTimeoutMs))
    {
        run.productsMs = juce::Time::getMillisecondCounterHiRes() - start;
        waitUntilIdle (app.getProcessID());
        run.idleResidentKiB = readResidentKiB (app.getProcessID());
    }

    app.kill();
    sandbox.deleteRecursively();
    return run;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void measure (const juce::String& application, LocalServices& services, const juce::String& account,
    const juce::String& email, int runs)
{
    std::vector<double> windows, lists, residents;

    for (int index = 0; index < runs; ++index)
    {
        const auto run = startOnce (application, services, email);
        std::printf ("| %-28s | %3d | %10.1f | %10.1f | %10.1f |\n", account.toRawUTF8(), index + 1, run.windowMs,
            run.productsMs, (double) run.idleResidentKiB / 1024.0);
        std::fflush (stdout);
        windows.push_back (run.windowMs);
        lists.push_back (run.productsMs);
        residents.push_back ((double) run.idleResidentKiB / 1024.0);
    }

    std::printf ("| %-28s | med | %10.1f | %10.1f | %10.1f |\n", account.toRawUTF8(), median (windows), median (lists),
        median (residents));
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray arguments (argv + 1, argc - 1);
    const auto runsIndex = arguments.indexOf ("--runs");
    const auto runs = runsIndex >= 0 ? juce::jmax (1, arguments[runsIndex + 1].getIntValue()) : 5;

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "The application needs a display: run the benchmark under xvfb-run.\n");
        return 1;
    }

    // The single-instance lock is machine-wide: wait for the end-to-end tests' runs to finish.
    const auto lock = open ("/var/tmp/velmarine-application-e2e.lock", O_CREAT | O_RDWR, 0666);

    if (lock < 0 || flock (lock, LOCK_EX) != 0)
    {
        std::fprintf (stderr, "Cannot take the application lock in /var/tmp.\n");
        return 1;
    }

    auto catalogue = Catalogue::getDefault();
    catalogue.addGeneratedAccount (Catalogue::generatedAccountEmail, "many products", generatedProducts);
    LocalServices services (catalogue);

    std::printf ("Start-up with a stored session, Release build, wall-clock ms from the start of the process\n"
                 "| %-28s | run | %10s | %10s | %10s |\n|%s|-----|%s|%s|%s|\n",
        "account", "window", "products", "idle MiB", std::string (30, '-').c_str(), std::string (12, '-').c_str(),
        std::string (12, '-').c_str(), std::string (12, '-').c_str());

    const juce::String application (VELMARINE_APPLICATION);
    measure (application, services, "demo account", services.getCatalogue().accounts.front().email, runs);
    measure (
        application, services, juce::String (generatedProducts) + " products", Catalogue::generatedAccountEmail, runs);
    return 0;
}
