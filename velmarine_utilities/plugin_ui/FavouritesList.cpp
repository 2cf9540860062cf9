namespace velmarine_utilities
{
FavouritesList::FavouritesList (const juce::File& favouritesFile)
    : file (favouritesFile)
{
    file.create();

    // Watching starts before the first read, so that no rewrite can fall between the two.
    watcher.addListener (this);
    watcher.addFolder (file.getParentDirectory());
    reload();
}

bool FavouritesList::isFavourite (const juce::String& name) const
{
    return name.isNotEmpty() && favourites.count (name) > 0;
}

void FavouritesList::reload()
{
    // A missing file (between a delete and a rewrite, say) changes nothing; one that cannot be
    // read, or is too large to be a list of names, holds none.
    if (! file.existsAsFile())
        return;

    juce::StringArray lines;
    juce::FileInputStream stream (file);

    if (stream.openedOk() && stream.getTotalLength() <= maximumFileSize)
    {
        juce::MemoryBlock contents;

        // An empty file has no names (and an empty block no data to decode).
        if (stream.readIntoMemoryBlock (contents, maximumFileSize) > 0)
            lines.addLines (textFromBytes (contents.getData(), contents.getSize()));
    }

    std::set<juce::String> names (lines.begin(), lines.end());

    if (names == favourites)
        return;

    favourites = std::move (names);
    sendChangeMessage();

    if (onChange)
        onChange();
}

void FavouritesList::fileChanged (const juce::File& changedFile, FileSystemWatcher::EventKind)
{
    // Every change of the file is read: a time stamp cannot tell two rewrites within one second
    // apart, nor a replacement that carries an older time; the contents decide.
    if (changedFile.getFullPathName() == file.getFullPathName())
        triggerAsyncUpdate();
}

void FavouritesList::handleAsyncUpdate()
{
    reload();
}
} // namespace velmarine_utilities
