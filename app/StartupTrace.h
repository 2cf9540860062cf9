#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Tells the start-up benchmark when the window and the product list first appear. When the
    environment variable names it, the first mark of each moment prints the moment's name as one
    line on the standard output at once; otherwise marks cost one flag test. Message thread only. */
namespace StartupTrace
{
inline constexpr const char* environmentVariable = "VELMARINE_STARTUP_TRACE";

inline constexpr const char* windowPainted = "window painted";
inline constexpr const char* productsListed = "products listed";

void mark (const char* moment);
} // namespace StartupTrace
