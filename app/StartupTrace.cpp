#include "StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

void StartupTrace::mark (const char* moment)
{
    static const bool enabled = std::getenv (environmentVariable) != nullptr;

    if (! enabled)
        return;

    static std::set<std::string> marked;

    if (! marked.insert (moment).second)
        return;

    std::printf ("%s\n", moment);
    std::fflush (stdout);
}
