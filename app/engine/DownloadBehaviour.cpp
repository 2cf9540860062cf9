/*
 * Keeps the extension rules for finished downloads. The constructor applies the built-in JSON.
 * run, on the instance's own thread, fetches the served document once and hands it to setRules,
 * which replaces only the keys the document names. Each reader takes rulesMutex for its own
 * lookup. getMoveDestination puts the install and run lists ahead of the move map, and
 * getContentDestination and isContentFile narrow its answer to folders that exist.
 */
#include "engine/DownloadBehaviour.h"

#include "engine/DownloadFolders.h"

namespace
{
constexpr const char* velmarineContentToken = "$velmarine_content$";
constexpr const char* downloadsToken = "$downloads$";
} // namespace

std::optional<DownloadBehaviour::MoveDestination> DownloadBehaviour::readMoveDestination (const juce::String& text)
{
    if (text == velmarineContentToken)
    {
        // The content folder is made as soon as the rule is read, so that getContentDestination,
        // which asks for an existing folder, can send files there.
        const auto folder = velmarineContentFolder();
        folder.createDirectory();
        return MoveDestination { folder };
    }

    // The folder stays empty: findHomeDownloadsFolder is called each time getMoveDestination
    // resolves this entry.
    if (text == downloadsToken)
        return MoveDestination { {}, true };

    // A relative path names no folder either; the framework would take it from the working folder.
    if (text.startsWith ("$") || ! juce::File::isAbsolutePath (text))
        return std::nullopt;

    return MoveDestination { juce::File (text) };
}

const char* const DownloadBehaviour::builtInRules = R"({
    "install_silently": "exe;pkg",
    "run": "msi;dmg",
    "reveal": "pdf",
    "move": { "content": "$velmarine_content$", "vmpack": "$downloads$", "vmsamples": "$downloads$" }
})";

const char* const DownloadBehaviour::rulesToken = "3|2vtKgfY7QJXUVPlevyO7i6j0NL5pag6agqhkABNXXqS6GH9P";

DownloadBehaviour::DownloadBehaviour (const TransferTimeouts& limits)
    : juce::Thread ("Download Rules")
    , fetchLimits (limits)
{
    setRules (builtInRules);
}

DownloadBehaviour::~DownloadBehaviour()
{
    stopThread (3000);
}

DownloadBehaviour& DownloadBehaviour::getInstance()
{
    static DownloadBehaviour instance;
    // The function-local static starts the thread once, on the first call, after the instance has
    // been built.
    static const bool started = instance.startThread (juce::Thread::Priority::low);
    juce::ignoreUnused (started);
    return instance;
}

namespace
{
// The framework's JSON reader overflows a 64-bit integer on a number of more than 18 digits, and an
// int on an exponent of more than 9 (both undefined behaviour); rules never hold such a number, so a
// document that does is refused.
bool holdsOverlongNumber (const juce::String& text)
{
    // Digits inside quoted strings count too. For example, "1e+0000000001" turns on the exponent
    // at 'e', keeps it through '+', and fails at its tenth digit; "1.5" counts 1 and then 1 again.
    int digitsInARow = 0;
    bool inExponent = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (juce::CharacterFunctions::isDigit (c))
        {
            if (++digitsInARow > (inExponent ? 9 : 18))
                return true;

            continue;
        }

        // A sign right after the exponent's mark still belongs to the exponent.
        inExponent = c == 'e' || c == 'E' || ((c == '+' || c == '-') && inExponent && digitsInARow == 0);
        digitsInARow = 0;
    }

    return false;
}
} // namespace

void DownloadBehaviour::setRules (const juce::String& jsonText)
{
    if (holdsOverlongNumber (jsonText))
        return;

    const auto rules = juce::JSON::parse (jsonText);

    if (! rules.isObject())
        return;

    // Each key of the document is paired with the member it replaces; a key the document lacks
    // keeps the list already in force.
    const std::pair<const char*, juce::String DownloadBehaviour::*> lists[] = {
        { "install_silently", &DownloadBehaviour::installSilentlyExtensions },
        { "run", &DownloadBehaviour::runExtensions },
        { "reveal", &DownloadBehaviour::revealExtensions },
    };

    for (const auto& [key, member] : lists)
    {
        if (rules.hasProperty (key))
        {
            const auto extensions = rules[key].toString();
            const std::lock_guard<std::mutex> lock (rulesMutex);
            this->*member = extensions;
        }
    }

    const auto move = rules["move"];

    // A "move" object replaces the whole map, keeping only its readable entries; a "move" that is
    // not an object keeps the previous map.
    if (auto* moveObject = move.getDynamicObject())
    {
        std::unordered_map<juce::String, MoveDestination> destinations;

        for (const auto& property : moveObject->getProperties())
            if (auto destination = readMoveDestination (property.value.toString()))
                destinations[property.name.toString()] = *destination;

        const std::lock_guard<std::mutex> lock (rulesMutex);
        moveDestinations = std::move (destinations);
    }
}

void DownloadBehaviour::run()
{
    const auto rules = fetchURL (velmarine_utilities::ServiceEndpoints::current().downloadRules, fetchLimits,
        maximumRulesBytes, { juce::String ("Authorization: Bearer ") + rulesToken });

    // When the destructor asks the thread to stop during the fetch, the answer is dropped rather
    // than applied.
    if (rules.has_value() && ! threadShouldExit())
        setRules (velmarine_utilities::textFromBytes (rules->getData(), rules->getSize()));
}

const juce::String& DownloadBehaviour::getExtensions (ExtensionRule rule) const
{
    switch (rule)
    {
        case ExtensionRule::installSilently:
            return installSilentlyExtensions;
        case ExtensionRule::run:
            return runExtensions;
        case ExtensionRule::reveal:
            // reveal, and any value outside the enum, fall through to the reveal list.
            break;
    }

    return revealExtensions;
}

bool DownloadBehaviour::matches (ExtensionRule rule, const juce::File& file) const
{
    // getExtensions returns a reference, so the lock must cover hasFileExtension; otherwise
    // setRules could reassign the string during the comparison.
    const std::lock_guard<std::mutex> lock (rulesMutex);
    return file.hasFileExtension (getExtensions (rule));
}

std::optional<juce::File> DownloadBehaviour::getMoveDestination (const juce::File& file) const
{
    // A silent installer or a run file is never moved, even when the move map has an entry for its
    // extension.
    if (matches (ExtensionRule::installSilently, file) || matches (ExtensionRule::run, file))
        return std::nullopt;

    // "song.vmsamples" gives ".vmsamples", which becomes the key "vmsamples".
    const auto key = file.getFileExtension().trimCharactersAtStart (".");
    MoveDestination destination;

    {
        const std::lock_guard<std::mutex> lock (rulesMutex);
        const auto entry = moveDestinations.find (key);

        if (entry == moveDestinations.end())
            return std::nullopt;

        // The entry is copied under the lock, so the downloads folder is looked up after the lock
        // is released.
        destination = entry->second;
    }

    return destination.homeDownloads ? findHomeDownloadsFolder() : destination.folder;
}

juce::File DownloadBehaviour::getContentDestination (const juce::File& file) const
{
    const auto folder = getMoveDestination (file);
    // Both a missing folder and the empty File of a "$downloads$" entry without a downloads folder
    // end up here as an empty File.
    return folder.has_value() && *folder != juce::File() && folder->isDirectory() ? *folder : juce::File();
}

bool DownloadBehaviour::isContentFile (const juce::File& file)
{
    return getInstance().getContentDestination (file) != juce::File();
}
