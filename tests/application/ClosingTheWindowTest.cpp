// The application itself, in a window on the display, against the local services of the test. Each
// test has a display of its own, so that the keys typed reach its window.
#include "support/ApplicationProcess.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include "services/LocalServices.h"

#include <gtest/gtest.h>

using velmarine_services::Fault;
using velmarine_utilities::ServiceEndpoints;

namespace
{
int countRequests (const velmarine_services::LocalServices& services, const juce::String& requestName)
{
    int count = 0;

    for (const auto& request : services.getRequests())
        for (const auto& [name, value] : request.getFormFields())
            count += name == "request" && value == requestName ? 1 : 0;

    return count;
}
} // namespace

// A sign-in that the account service leaves unanswered must not hold the application once the
// customer closes the window: its request ends with the application instead of running on to its
// deadline, ten seconds after it was sent.
TEST (ClosingTheWindow, EndsTheApplicationPromptlyWhileASignInWaitsForTheService)
{
    velmarine_services::LocalServices services;
    ASSERT_TRUE (services.isRunning());
    const auto& account = services.getCatalogue().accounts.front();

    const velmarine_test::ScopedTemporaryFolder sandbox;
    velmarine_test::prepareApplicationSandbox (sandbox.getFolder(), account.email, {});
    velmarine_test::SpawnedProcess application (
        velmarine_test::getApplicationCommand (VELMARINE_APPLICATION, sandbox.getFolder(), services.getBaseURL()));
    ASSERT_TRUE (application.waitForLine (juce::String (StartupTrace::loginForm) + ": shown", 60000))
        << application.readToEnd (1000);

    // The sign-in's token check is held back; once it has come, it is let go and the login request
    // that follows it is held back in turn, for as long as the services run.
    Fault stall;
    stall.stallAfterBytes = 0;
    stall.times = 1;
    services.clearRequests();
    services.setFault (ServiceEndpoints::accountServicePath, stall);
    ASSERT_TRUE (velmarine_test::signInByTyping (account.password).has_value()) << "is xdotool installed?";
    ASSERT_TRUE (
        velmarine_test::runMessageLoopUntil ([&] { return countRequests (services, "refreshAuthToken") == 1; }, 20000));
    services.setFault (ServiceEndpoints::accountServicePath, stall);
    ASSERT_TRUE (
        velmarine_test::runMessageLoopUntil ([&] { return countRequests (services, "createAuthToken") == 1; }, 20000));

    // Closed as the window manager closes it. Before, the application ended only at the request's
    // deadline: about 9 seconds after the close.
    ASSERT_TRUE (velmarine_test::runXdotool ({ "key", "alt+F4" }).has_value());
    EXPECT_EQ (application.waitForExit (velmarine_utilities::AppRequests::requestTimeoutMs / 2), 0)
        << "the application did not end well before the request's deadline";
}
