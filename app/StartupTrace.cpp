#include "StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace
{
// Printed once the message that is running has ended: a mark made while painting is read only
// after the painted picture has gone to the display.
void printLine (const juce::String& line)
{
    juce::MessageManager::callAsync (
        [line]
        {
            std::printf ("%s\n", line.toRawUTF8());
            std::fflush (stdout);
        });
}
} // namespace

bool StartupTrace::isEnabled()
{
    static const bool enabled = std::getenv (environmentVariable) != nullptr;
    return enabled;
}

void StartupTrace::mark (const char* moment)
{
    if (! isEnabled())
        return;

    static std::set<std::string> marked;

    if (marked.insert (moment).second)
        printLine (moment);
}

void StartupTrace::show (const juce::String& subject, const juce::String& state)
{
    if (! isEnabled())
        return;

    static std::map<juce::String, juce::String> lastShown;
    const auto [entry, isNew] = lastShown.try_emplace (subject, state);

    if (! isNew && entry->second == state)
        return;

    entry->second = state;
    printLine (subject + ": " + state);
}
