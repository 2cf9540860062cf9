#pragma once

namespace velmarine_utilities
{
/** An exclusive lock between processes (flock) on a file that only this user can reach: the file
    is made with permissions for its owner only, and a file of another user, a link or anything
    but a plain file is never used, so nobody else can hold the lock or keep it from us.

    Two objects on one file exclude each other, in one process too; the object itself is not
    counted (lock it once) and not thread-safe. Waiting always has a deadline. */
class OwnerOnlyFileLock
{
public:
    explicit OwnerOnlyFileLock (const juce::File& lockFile);
    ~OwnerOnlyFileLock();

    enum class Outcome
    {
        locked,
        heldByAnother, // someone still held it when the wait ended
        unavailable // the file cannot be made or opened, or is not this user's own
    };

    /** Tries for up to timeoutMs (0: once); on `locked` the lock is held until unlock. */
    Outcome lock (int timeoutMs);

    void unlock();

    /** While the lock is held: writes this process's number into the lock file, so that a process
        that finds the lock held can say who holds it. */
    bool noteHolder();

    /** Once lock() has found the lock held by another: the process number its holder noted in the
        file, or 0 when none is noted. */
    int getNotedHolder() const;

    bool isLocked() const noexcept { return locked; }

    const juce::File& getFile() const noexcept { return file; }

private:
    Outcome open();
    bool stillHasTheName() const;
    void close();

    const juce::File file;
    int descriptor = -1;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnerOnlyFileLock)
};
} // namespace velmarine_utilities
