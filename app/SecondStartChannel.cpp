#include "SecondStartChannel.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Tells this program's messages from anything else that finds the pipe.
constexpr juce::uint32 messageMagic = 0x564d434c;

// Starts every message, so that an empty command line is still a message (the framework does not
// deliver empty ones).
constexpr char lineMarker = 'L';

juce::File getPipeFile (const juce::File& folder)
{
    return folder.getChildFile (SecondStartChannel::pipeName);
}

/** A folder that is no symbolic link, belongs to this user and lets nobody else in. */
juce::Result checkOwnerOnlyFolder (const juce::File& folder)
{
    struct stat info;

    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return juce::Result::fail (folder.getFullPathName() + " is not a folder");

    if (info.st_uid != getuid())
        return juce::Result::fail (folder.getFullPathName() + " belongs to another user");

    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return juce::Result::fail (folder.getFullPathName() + " is open to other users");

    return juce::Result::ok();
}
} // namespace

SecondStartChannel::SecondStartChannel (const juce::File& folder, std::function<void (const juce::String&)> callback)
    : juce::InterprocessConnection (true, messageMagic)
    , onCommandLine (std::move (callback))
{
    if (prepareOwnerOnlyFolder (folder).failed())
        return;

    const auto pipeFile = getPipeFile (folder);

    // A pipe left behind by an instance that crashed is taken over: the single-instance lock says
    // that nobody else listens.
    if (! createPipe (pipeFile.getFullPathName(), -1, false))
        return;

    for (const auto* suffix : { "_in", "_out" })
        chmod ((pipeFile.getFullPathName() + suffix).toRawUTF8(), S_IRUSR | S_IWUSR);

    listening = true;
}

SecondStartChannel::~SecondStartChannel()
{
    disconnect();
}

void SecondStartChannel::messageReceived (const juce::MemoryBlock& message)
{
    const auto* data = static_cast<const char*> (message.getData());

    if (message.getSize() == 0 || message.getSize() > maximumLineBytes + 1 || data[0] != lineMarker
        || onCommandLine == nullptr)
        return;

    onCommandLine (juce::String::fromUTF8 (data + 1, (int) message.getSize() - 1));
}

juce::Result SecondStartChannel::sendToRunningInstance (
    const juce::File& folder, const juce::String& commandLine, int timeoutMs)
{
    juce::MemoryBlock message (&lineMarker, 1);
    message.append (commandLine.toRawUTF8(), commandLine.getNumBytesAsUTF8());

    if (message.getSize() > maximumLineBytes + 1)
        return juce::Result::fail ("the command line is too long to hand over");

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    // The running instance may still be starting: the folder and its pipe appear a moment after the
    // single-instance lock is taken.
    struct Sender : public juce::InterprocessConnection
    {
        Sender()
            : juce::InterprocessConnection (false, messageMagic)
        {
        }
        ~Sender() override { disconnect(); }
        void connectionMade() override { }
        void connectionLost() override { }
        void messageReceived (const juce::MemoryBlock&) override { }
    };

    for (;;)
    {
        const auto remaining = (int) (deadline - juce::Time::getMillisecondCounter());
        const auto folderCheck = checkOwnerOnlyFolder (folder);

        if (folderCheck.wasOk())
        {
            Sender sender;

            if (sender.connectToPipe (getPipeFile (folder).getFullPathName(), juce::jmax (remaining, 1))
                && sender.sendMessage (message))
                return juce::Result::ok();
        }

        if (juce::Time::getMillisecondCounter() >= deadline)
            return folderCheck.failed() && folder.exists()
                ? folderCheck
                : juce::Result::fail ("no running instance listens at " + getPipeFile (folder).getFullPathName());

        juce::Thread::sleep (20);
    }
}

juce::File SecondStartChannel::getDefaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto base = juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory()
        ? juce::File (runtime)
        : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return base.getChildFile ("velmarine-download-manager");
}

juce::Result SecondStartChannel::prepareOwnerOnlyFolder (const juce::File& folder)
{
    mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU);

    struct stat info;

    if (lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == getuid())
        chmod (folder.getFullPathName().toRawUTF8(), S_IRWXU);

    return checkOwnerOnlyFolder (folder);
}
