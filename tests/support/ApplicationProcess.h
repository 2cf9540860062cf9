#pragma once

#include "ApplicationInfo.h"
#include "StartupTrace.h"
#include "TestEnvironment.h"
#include "ToolRun.h"

#include <optional>

namespace velmarine_test
{
/** The command that starts the application as a customer would, in a sandbox folder of its own
    (prepared by prepareApplicationSandbox): its home, temporary and runtime folders are there, it
    talks to the services at the base URL and traces on its standard output what it paints. */
inline juce::StringArray getApplicationCommand (
    const juce::String& application, const juce::File& sandbox, const juce::String& serviceURL)
{
    return { "env", "HOME=" + sandbox.getChildFile ("home").getFullPathName(),
        "TMPDIR=" + sandbox.getChildFile ("tmp").getFullPathName(),
        "XDG_RUNTIME_DIR=" + sandbox.getChildFile ("run").getFullPathName(),
        juce::String (velmarine_utilities::ServiceEndpoints::environmentVariable) + "=" + serviceURL,
        juce::String (StartupTrace::environmentVariable) + "=1", application };
}

/** Writes the application's settings file (and its folder) as a sign-in leaves it: the e-mail of
    the account signed in to and, when there is one, its stored session token. */
inline void storeSession (const juce::File& settings, const juce::String& email, const juce::String& token)
{
    settings.getParentDirectory().createDirectory();

    juce::XmlElement stored ("SETTINGS");
    stored.setAttribute ("email", email);

    if (token.isNotEmpty())
        stored.setAttribute ("authToken", token);

    stored.writeTo (settings);
}

/** Makes the sandbox's folders, with settings in the home that hold the e-mail of the account
    signed in to earlier and, when there is one, its stored session token. */
inline void prepareApplicationSandbox (const juce::File& sandbox, const juce::String& email, const juce::String& token)
{
    const auto home = sandbox.getChildFile ("home");
    storeSession (home.getChildFile (".config/Velmarine/VelmarineDownloads.xml"), email, token);
    home.getChildFile ("Downloads").createDirectory();
    sandbox.getChildFile ("tmp").createDirectory();
    sandbox.getChildFile ("run").createDirectory();
}

/** Runs xdotool with these arguments (never through a shell); its output, or nothing when it failed
    or took longer than ten seconds. */
inline std::optional<juce::String> runXdotool (juce::StringArray arguments)
{
    arguments.insert (0, "xdotool");
    return runTool (arguments);
}

/** The visible windows of the process, one id each. The display is asked again until the query
    succeeds: a search walks every window of the display and fails when one closes under it. Nothing
    when no query succeeded within the time-out, as also when the process shows no window. */
inline std::optional<juce::StringArray> getVisibleWindowsOf (int processID, int timeoutMs = 20000)
{
    std::optional<juce::String> windows;
    const auto asked = [&] {
        return (windows = runXdotool ({ "search", "--onlyvisible", "--pid", juce::String (processID) })).has_value();
    };

    if (! runMessageLoopUntil (asked, timeoutMs))
        return std::nullopt;

    return juce::StringArray::fromLines (windows->trim());
}

/** Types the password into the application's login form and presses Return, as the customer does:
    the moment of the Return (juce::Time::getMillisecondCounterHiRes), or nothing when the window
    could not be found or typed into. The form shows the stored e-mail. */
inline std::optional<double> signInByTyping (const juce::String& password)
{
    // Where the password field lies in the login form of the window's 950 × 680 content.
    constexpr int passwordFieldX = 474, passwordFieldY = 349;

    const auto windows
        = runXdotool ({ "search", "--name", "^" + ApplicationInfo::name + " v" + ApplicationInfo::version + "$" });

    if (! windows.has_value() || windows->trim().isEmpty())
        return std::nullopt;

    const auto window = juce::StringArray::fromLines (windows->trim())[0];

    if (! runXdotool ({ "mousemove", "--window", window, juce::String (passwordFieldX), juce::String (passwordFieldY),
            "click", "1" })
        || ! runXdotool ({ "type", "--delay", "1", password }))
        return std::nullopt;

    const auto returnPressed = juce::Time::getMillisecondCounterHiRes();
    return runXdotool ({ "key", "Return" }) ? std::optional<double> (returnPressed) : std::nullopt;
}
} // namespace velmarine_test
