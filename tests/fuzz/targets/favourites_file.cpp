// A plug-in's favourites file with any content, as an editor, another copy of the plug-in or a
// broken disk may leave it; read by a list that follows it while it is rewritten.

#include "FuzzSupport.h"

#include <cstring>
#include <filesystem>
#include <set>

namespace
{
using velmarine_utilities::FavouritesList;

/** The file's lines as the list promises to read them: the text split at LF, CR or CR LF, every
    line exactly as written. */
std::set<juce::String> linesOf (const juce::String& text)
{
    std::set<juce::String> lines;
    juce::String line;
    bool pendingLine = text.isNotEmpty();

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c != '\n' && c != '\r')
        {
            line << juce::String::charToString (c);
            continue;
        }

        if (c == '\r' && *p == '\n')
            ++p;

        lines.insert (line);
        line.clear();
        pendingLine = ! p.isEmpty();
    }

    if (pendingLine)
        lines.insert (line);

    return lines;
}

/** Whether the list shows exactly these names: every one, and of a few near misses (another
    case, one character less or more) only those that are names too. */
bool showsExactly (const FavouritesList& list, const std::set<juce::String>& names)
{
    if (list.isFavourite ({}))
        return false;

    int checked = 0;

    for (const auto& name : names)
    {
        if (name.isEmpty())
            continue;

        if (! list.isFavourite (name))
            return false;

        for (const auto& nearMiss : { name.toUpperCase(), name.toLowerCase(), name.substring (1), name + " " })
            if (nearMiss.isNotEmpty() && list.isFavourite (nearMiss) != (names.count (nearMiss) > 0))
                return false;

        if (++checked == 64)
            break;
    }

    return true;
}

/** Rewrites the file in place, one name a line; the first line stays empty so that no name
    can be taken for a byte order mark. */
void rewrite (const juce::File& file, const std::set<juce::String>& names)
{
    juce::String text;

    for (const auto& name : names)
        text << "\n" << name;

    juce::FileOutputStream out (file);
    VELMARINE_FUZZ_CHECK (out.openedOk());
    out.setPosition (0);
    out.truncate();
    out.writeText (text, false, false, nullptr);
}

/** Runs the message loop until the list shows these names and not the one gone (a rewrite in
    place may be seen half done first), for a generous while at most. */
bool followsTo (const FavouritesList& list, const std::set<juce::String>& names, const juce::String& gone = {})
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (! showsExactly (list, names) || list.isFavourite (gone))
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** Every file and folder below the folder but those in the one left out: a file with its size, a
    folder by its name alone (its size is the file system's own figure, which on many follows its
    entries). */
juce::StringArray listing (const juce::File& folder, const juce::File& leftOut)
{
    juce::StringArray entries;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        if (! entry.getFile().isAChildOf (leftOut))
            entries.add (entry.getFile().getFullPathName()
                + (entry.isDirectory() ? juce::String ("/") : " " + juce::String (entry.getFileSize())));

    entries.sort (false);
    return entries;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;
    const velmarine_fuzz::ScratchFolder scratch;
    const auto folder = scratch.folder.getChildFile ("plug-in");
    const auto file = folder.getChildFile ("favourites.txt");
    const auto neighbour = scratch.folder.getChildFile ("neighbour.txt");
    folder.createDirectory();
    neighbour.replaceWithText ("left alone");
    VELMARINE_FUZZ_CHECK (file.replaceWithData (data, size));

    const auto names = linesOf (velmarine_fuzz::toText (data, size));
    const auto sandbox = juce::File::getSpecialLocation (juce::File::tempDirectory).getParentDirectory();
    VELMARINE_FUZZ_CHECK (sandbox.getFileName().startsWith ("velmarine-fuzz-"));
    const auto outside = listing (sandbox, folder);

    {
        FavouritesList list (file);

        // The names are the file's lines, and reading the file leaves it as it was.
        VELMARINE_FUZZ_CHECK (showsExactly (list, names));
        juce::MemoryBlock afterReading;
        VELMARINE_FUZZ_CHECK (file.loadFileAsData (afterReading) && afterReading.getSize() == size);
        VELMARINE_FUZZ_CHECK (size == 0 || std::memcmp (afterReading.getData(), data, size) == 0);

        // A name added by whoever writes the file is followed; so is a name's removal.
        auto changed = names;
        juce::String added ("added favourite");

        while (changed.count (added) > 0)
            added << "+";

        changed.insert (added);
        rewrite (file, changed);
        VELMARINE_FUZZ_CHECK (followsTo (list, changed));

        const auto removed
            = *std::find_if (changed.begin(), changed.end(), [] (auto& name) { return name.isNotEmpty(); });
        changed.erase (removed);
        rewrite (file, changed);
        VELMARINE_FUZZ_CHECK (followsTo (list, changed, removed));

        // A fresh list on the rewritten file reads the same names back.
        const FavouritesList reread (file);
        VELMARINE_FUZZ_CHECK (showsExactly (reread, changed));
    }

    // A file larger than the cap holds no names, whatever it starts with.
    VELMARINE_FUZZ_CHECK (file.replaceWithData (data, size) && file.create());
    std::filesystem::resize_file (file.getFullPathName().toStdString(), FavouritesList::maximumFileSize + 1);

    {
        const FavouritesList oversize (file);

        for (const auto& name : names)
            VELMARINE_FUZZ_CHECK (! oversize.isFavourite (name));
    }

    // Nothing was written beside the file: its folder holds it alone, and everything else in the
    // sandbox is as it was.
    VELMARINE_FUZZ_CHECK (
        folder.findChildFiles (juce::File::findFilesAndDirectories, false) == juce::Array<juce::File> { file });
    VELMARINE_FUZZ_CHECK (neighbour.loadFileAsString() == "left alone");
    VELMARINE_FUZZ_CHECK (listing (sandbox, folder) == outside);
    return 0;
}
