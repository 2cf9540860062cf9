// Starts the application five times for each account and each way in, against the local services,
// and prints how long it took to its first painted window and to its first painted product row,
// and its resident memory once it has gone idle. Two ways in: with the account's session token
// already stored (the list is timed from the start of the process), and by typing the password
// into the login form and pressing Return (the list is timed from the Return).
// Measure with a Release build, on a display of its own with a window manager:
//   scripts/with-own-display.sh build/release/tools/benchmarks/velmarine_startup_benchmark [--runs N]

#include "ApplicationProcess.h"
#include "ScopedOwnFolder.h"
#include "SpawnedProcess.h"
#include "StartupTrace.h"

#include "services/LocalServices.h"

#include <cstdio>
#include <cstdlib>

namespace
{
using velmarine_services::Catalogue;
using velmarine_services::LocalServices;

constexpr int momentTimeoutMs = 60000;
constexpr const char* generatedPassword = "many products";

enum class WayIn
{
    storedSession,
    typedSignIn
};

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

Run startOnce (const juce::String& application, LocalServices& services,
    const velmarine_services::CatalogueAccount& account, WayIn wayIn)
{
    // A folder of our own: each run's instance is alone in it, whatever else runs. Declared before
    // the application, which has ended when the folder goes.
    const velmarine_test::ScopedOwnFolder ownFolder (
        juce::File::getSpecialLocation (juce::File::tempDirectory), "velmarine-startup-");
    const auto& sandbox = ownFolder.getFolder();

    if (sandbox == juce::File())
        return {};

    const auto token
        = wayIn == WayIn::storedSession ? services.getAccountService().issueToken (account.email) : juce::String();
    velmarine_test::prepareApplicationSandbox (sandbox, account.email, token);

    Run run;
    auto start = juce::Time::getMillisecondCounterHiRes();
    velmarine_test::SpawnedProcess app (
        velmarine_test::getApplicationCommand (application, sandbox, services.getBaseURL()));

    if (app.waitForLine (StartupTrace::windowPainted, momentTimeoutMs))
        run.windowMs = juce::Time::getMillisecondCounterHiRes() - start;

    auto signedIn = true;

    if (wayIn == WayIn::typedSignIn)
    {
        // The form shows once the check of the (missing) stored session has failed.
        const auto formShown = app.waitForLine (juce::String (StartupTrace::loginForm) + ": shown", momentTimeoutMs);
        const auto returnPressed = formShown ? velmarine_test::signInByTyping (account.password) : std::nullopt;
        signedIn = returnPressed.has_value();

        if (signedIn)
            start = *returnPressed;
        else
            std::fprintf (stderr, "The login form did not show or could not be typed into (is xdotool installed?)\n");
    }

    if (signedIn && app.waitForLine (StartupTrace::productsListed, momentTimeoutMs))
    {
        run.productsMs = juce::Time::getMillisecondCounterHiRes() - start;
        waitUntilIdle (app.getProcessID());
        run.idleResidentKiB = readResidentKiB (app.getProcessID());
    }

    return run;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void printRow (const juce::String& account, const char* wayIn, const juce::String& run, double windowMs,
    double productsMs, double residentMiB)
{
    std::printf ("| %-16s | %-14s | %3s | %10.1f | %10.1f | %10.1f |\n", account.toRawUTF8(), wayIn, run.toRawUTF8(),
        windowMs, productsMs, residentMiB);
    std::fflush (stdout);
}

void measure (const juce::String& application, LocalServices& services, const juce::String& accountName,
    const velmarine_services::CatalogueAccount& account, WayIn wayIn, int runs)
{
    const auto* wayInName = wayIn == WayIn::storedSession ? "stored session" : "typed, Return";
    std::vector<double> windows, lists, residents;

    for (int index = 0; index < runs; ++index)
    {
        const auto run = startOnce (application, services, account, wayIn);
        const auto residentMiB = (double) run.idleResidentKiB / 1024.0;
        printRow (accountName, wayInName, juce::String (index + 1), run.windowMs, run.productsMs, residentMiB);
        windows.push_back (run.windowMs);
        lists.push_back (run.productsMs);
        residents.push_back (residentMiB);
    }

    printRow (accountName, wayInName, "med", median (windows), median (lists), median (residents));
}

void measureAccount (const juce::String& application, LocalServices& services, const juce::String& accountName,
    const velmarine_services::CatalogueAccount& account, int runs)
{
    for (auto wayIn : { WayIn::storedSession, WayIn::typedSignIn })
        measure (application, services, accountName, account, wayIn, runs);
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
        std::fprintf (
            stderr, "The application needs a display: run the benchmark under scripts/with-own-display.sh.\n");
        return 1;
    }

    std::printf ("Start-up, Release build, wall-clock ms: the window from the start of the process, the list from\n"
                 "the start (stored session) or from the Return that signs in (typed)\n"
                 "| %-16s | %-14s | run | %10s | %10s | %10s |\n|%s|%s|-----|%s|%s|%s|\n",
        "account", "way in", "window", "products", "idle MiB", std::string (18, '-').c_str(),
        std::string (16, '-').c_str(), std::string (12, '-').c_str(), std::string (12, '-').c_str(),
        std::string (12, '-').c_str());

    const juce::String application (VELMARINE_APPLICATION);

    {
        LocalServices services;
        measureAccount (application, services, "demo account", services.getCatalogue().accounts.front(), runs);
    }

    // One account of generated products per run of the services: their products share ids.
    for (const auto generatedProducts : { 1000, 10000 })
    {
        auto catalogue = Catalogue::getDefault();
        catalogue.addGeneratedAccount (Catalogue::generatedAccountEmail, generatedPassword, generatedProducts);
        LocalServices services (catalogue);
        measureAccount (application, services, juce::String (generatedProducts) + " products",
            services.getCatalogue().accounts.back(), runs);
    }

    return 0;
}
