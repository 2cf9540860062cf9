#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include "engine/FileTransfer.h"

#include <unordered_map>

/** The download rules: by file extension, what happens to a finished download (start it, show it
    in the file manager, or move it into a content folder; installers meant for silent
    installation are never moved).

    The one instance starts with the rules built into the program and fetches the current rules
    once, on its own thread, from Velmarine's rules service; the served rules replace the keys
    they name. Every read and replacement of a rule is atomic. */
class DownloadBehaviour : public juce::Thread
{
public:
    /** A rule that names a list of extensions. */
    enum class ExtensionRule
    {
        installSilently,
        run,
        reveal
    };

    /** Applies the built-in rules; the thread that fetches the served ones, with these limits, is
        not started. */
    explicit DownloadBehaviour (const TransferTimeouts& fetchLimits = fetchTimeouts);

    /** Stops a fetch in progress, within a fraction of a second. */
    ~DownloadBehaviour() override;

    /** The instance the application uses, made and started on first use; it lives until the
        program exits. */
    static DownloadBehaviour& getInstance();

    /** Applies a rules document; text that is not a JSON object, or that holds a number too long to
        read safely, changes nothing. */
    void setRules (const juce::String& jsonText);

    /** Fetches the served rules once and applies them. */
    void run() override;

    /** True when the file's extension is in the rule's list (case ignored; an empty list matches
        files without an extension). */
    bool matches (ExtensionRule rule, const juce::File& file) const;

    /** The folder the move rule sends the file to, as it is now: nothing when the rule does not
        take the file (no entry for its extension, or the file is meant for silent installation or
        to be run). The folder may be missing; it is an empty File for a "$downloads$" entry while
        the home folder has no downloads folder. */
    std::optional<juce::File> getMoveDestination (const juce::File& file) const;

    /** The folder a content file is moved into: getMoveDestination when that folder exists, else
        an empty File. */
    juce::File getContentDestination (const juce::File& file) const;

    /** True when the move rule of the application's rules takes the file. */
    static bool isContentFile (const juce::File& file);

    /** The rules in force before the service answers. */
    static const char* const builtInRules;

    /** The application's bearer token for the rules service. */
    static const char* const rulesToken;

    /** The limits of the fetch; a fetch in progress ends within one poll period when the thread
        is asked to stop. */
    static constexpr TransferTimeouts fetchTimeouts { 10000, 10000, 30000, 100 };

    /** The largest rules document accepted. */
    static constexpr size_t maximumRulesBytes = 1024 * 1024;

private:
    const TransferTimeouts fetchLimits;
    juce::String installSilentlyExtensions;
    juce::String runExtensions;
    juce::String revealExtensions;

    /** A move rule's destination: a folder, or the home folder's downloads folder, which is looked
        for each time it is needed, since it may be made or removed while the program runs. */
    struct MoveDestination
    {
        juce::File folder;
        bool homeDownloads = false;
    };

    std::unordered_map<juce::String, MoveDestination> moveDestinations;
    mutable std::mutex rulesMutex;

    const juce::String& getExtensions (ExtensionRule rule) const;

    /** A destination of the rules document; std::nullopt for a text that names no folder. */
    static std::optional<MoveDestination> readMoveDestination (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadBehaviour)
};
