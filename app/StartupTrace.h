#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Tells the start-up benchmark and the end-to-end test what the window shows. When the
    environment variable names it, the first mark of each moment prints the moment's name as one
    line on the standard output, and each subject shown prints "subject: state" whenever its state
    differs from the last one printed; otherwise marks cost one flag test. A line is printed when
    the message that made the mark has ended, so that what a paint marked is on the display by
    then. Message thread only. */
namespace StartupTrace
{
inline constexpr const char* environmentVariable = "VELMARINE_STARTUP_TRACE";

inline constexpr const char* windowPainted = "window painted";
inline constexpr const char* productsListed = "products listed";

/** The subject the main content shows while the library panel's login form waits for the
    customer ("shown") or not ("hidden"). */
inline constexpr const char* loginForm = "login form";

/** The subject the main content shows while the settings panel is shown or hidden. */
inline constexpr const char* settings = "settings";

/** The product list's subject: "N rows" as painted, "gone" once the list is deleted. Each row is
    a subject of its own, "row N" (from 1), showing "name | action button text". */
inline constexpr const char* productList = "product list";

bool isEnabled();

void mark (const char* moment);

/** Prints "subject: state" when the state is not the one last printed for the subject. Callers
    test isEnabled() first, so that a state is only made when it is printed. */
void show (const juce::String& subject, const juce::String& state);
} // namespace StartupTrace
