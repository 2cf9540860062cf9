#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmarine_utilities
{
namespace
{
/** The program's path: as given when it holds a slash, else the first executable of that name on
    PATH. Empty when there is none. */
std::string findProgram (const juce::String& name)
{
    if (name.isEmpty())
        return {};

    if (name.containsChar ('/'))
        return name.toStdString();

    const auto searchPath = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");

    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", {}))
    {
        const auto candidate = (folder.isEmpty() ? juce::String (".") : folder) + "/" + name;

        if (::access (candidate.toRawUTF8(), X_OK) == 0 && ! juce::File (candidate).isDirectory())
            return candidate.toStdString();
    }

    return {};
}

/** Everything exec needs, made before forking: a child forked from a threaded process may not
    allocate memory. */
struct ExecArguments
{
    explicit ExecArguments (const juce::StringArray& arguments)
        : path (findProgram (arguments[0]))
    {
        for (const auto& argument : arguments)
            storage.push_back (argument.toStdString());

        for (auto& argument : storage)
            argv.push_back (argument.data());

        argv.push_back (nullptr);
    }

    std::string path;
    std::vector<std::string> storage;
    std::vector<char*> argv;
};

/** In a forked child: reads nothing from our standard input, sends standard output (and standard
    error when asked) to outputFd when that is given, keeps none of our other descriptors, and
    executes the program. If that fails, the error number goes to errorFd, which exec would have
    closed. */
[[noreturn]] void execInChild (const ExecArguments& exec, int outputFd, bool captureStdErr, int errorFd)
{
    const auto devNull = ::open ("/dev/null", O_RDWR);

    if (devNull >= 0)
        ::dup2 (devNull, STDIN_FILENO);

    if (outputFd >= 0)
    {
        ::dup2 (outputFd, STDOUT_FILENO);

        if (captureStdErr)
            ::dup2 (outputFd, STDERR_FILENO);
    }

    ::close_range (3, ~0u, CLOSE_RANGE_CLOEXEC);
    ::signal (SIGPIPE, SIG_DFL);
    ::execv (exec.path.c_str(), exec.argv.data());

    const int error = errno;
    [[maybe_unused]] const auto written = ::write (errorFd, &error, sizeof (error));
    ::_exit (127);
}

/** Reads the error number a child sends when exec fails; true when exec succeeded (the pipe
    closed without data). Takes ownership of the descriptor. */
bool execSucceeded (int errorFd)
{
    int error = 0;
    ssize_t received = 0;

    do
        received = ::read (errorFd, &error, sizeof (error));
    while (received < 0 && errno == EINTR);

    ::close (errorFd);
    return received == 0;
}

void reap (pid_t pid)
{
    while (::waitpid (pid, nullptr, 0) < 0 && errno == EINTR)
    {
    }
}

/** A child process in its own process group whose output is read as it comes, so that a child
    writing more than a pipe holds never blocks. */
class CapturedChild
{
public:
    CapturedChild (const juce::StringArray& arguments, bool captureStdErr)
    {
        const ExecArguments exec (arguments);

        if (exec.path.empty())
            return;

        int outputPipe[2];
        int errorPipe[2];

        if (::pipe2 (outputPipe, O_CLOEXEC) != 0)
            return;

        if (::pipe2 (errorPipe, O_CLOEXEC) != 0)
        {
            ::close (outputPipe[0]);
            ::close (outputPipe[1]);
            return;
        }

        pid = ::fork();

        if (pid == 0)
        {
            ::setpgid (0, 0);
            execInChild (exec, outputPipe[1], captureStdErr, errorPipe[1]);
        }

        ::close (outputPipe[1]);
        ::close (errorPipe[1]);

        if (pid < 0)
        {
            ::close (outputPipe[0]);
            ::close (errorPipe[0]);
            return;
        }

        // Set here too, so the group exists even if we have to kill before the child set it.
        ::setpgid (pid, pid);
        outputFd = outputPipe[0];
        ::fcntl (outputFd, F_SETFL, ::fcntl (outputFd, F_GETFL) | O_NONBLOCK);

        if (! execSucceeded (errorPipe[0]))
        {
            reap (pid);
            pid = -1;
        }
    }

    ~CapturedChild()
    {
        if (outputFd >= 0)
            ::close (outputFd);

        if (pid > 0)
        {
            ::kill (-pid, SIGKILL);
            reap (pid);
        }
    }

    bool started() const noexcept { return pid > 0; }

    /** Collects the output until the child has ended; the output, or nothing when the deadline
        passed first (the child is then killed, with everything it started, by the destructor).
        Output that programs the child left running still write is not waited for. */
    std::optional<juce::String> waitForOutput (int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        juce::MemoryOutputStream output;
        auto outputOpen = true;

        for (;;)
        {
            if (outputOpen)
            {
                pollfd readable { outputFd, POLLIN, 0 };

                if (::poll (&readable, 1, pollIntervalMs) > 0)
                    outputOpen = readChunk (output) >= 0;
            }
            else
            {
                juce::Thread::sleep (pollIntervalMs);
            }

            if (hasEnded())
            {
                // What the pipe holds now; a full chunk means there may be more.
                while (outputOpen && readChunk (output) == (int) chunkSize)
                {
                }

                return output.toString();
            }

            if (timeoutMs >= 0 && juce::Time::getMillisecondCounterHiRes() >= deadline)
                return std::nullopt;
        }
    }

private:
    static constexpr int pollIntervalMs = 10;
    static constexpr size_t chunkSize = 8192;

    /** Reads at most one chunk of what the pipe holds: the number of bytes read, 0 when there is
        nothing, -1 once the pipe has closed. One chunk at a time, so that a child that never stops
        writing cannot keep us past the deadline. */
    int readChunk (juce::MemoryOutputStream& output)
    {
        char buffer[chunkSize];

        for (;;)
        {
            const auto received = ::read (outputFd, buffer, sizeof (buffer));

            if (received > 0)
            {
                output.write (buffer, (size_t) received);
                return (int) received;
            }

            if (received == 0)
                return -1;

            if (errno != EINTR)
                return 0;
        }
    }

    bool hasEnded()
    {
        const auto result = ::waitpid (pid, nullptr, WNOHANG);

        if (result == pid || (result < 0 && errno == ECHILD))
        {
            pid = -1;
            return true;
        }

        return false;
    }

    pid_t pid = -1;
    int outputFd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapturedChild)
};

/** Single-quotes a word for the shell, so that it stays one word and nothing in it is expanded. */
juce::String quotedForShell (const juce::String& word)
{
    return "'" + word.replace ("'", "'\\''") + "'";
}
} // namespace

bool launchDetached (const juce::StringArray& arguments)
{
    const ExecArguments exec (arguments);

    if (exec.path.empty())
        return false;

    int errorPipe[2];

    if (::pipe2 (errorPipe, O_CLOEXEC) != 0)
        return false;

    // The program runs as a grandchild whose parent ends at once: it is adopted (and reaped) by
    // the system, and we only wait for the short-lived middle process.
    const auto middle = ::fork();

    if (middle == 0)
    {
        ::setsid();
        const auto program = ::fork();

        if (program == 0)
            execInChild (exec, -1, false, errorPipe[1]);

        ::_exit (program < 0 ? 1 : 0);
    }

    ::close (errorPipe[1]);

    if (middle < 0)
    {
        ::close (errorPipe[0]);
        return false;
    }

    int status = 0;

    while (::waitpid (middle, &status, 0) < 0 && errno == EINTR)
    {
    }

    const auto started = execSucceeded (errorPipe[0]);
    return started && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

static bool openWithDesktopApplication (const juce::String& fileOrAddress)
{
    return launchDetached ({ "xdg-open", fileOrAddress });
}

bool openWithDesktop (const juce::File& file)
{
    return openWithDesktopApplication (file.getFullPathName());
}

bool openWithDesktop (const juce::URL& url)
{
    return openWithDesktopApplication (url.toString (true));
}

bool revealWithDesktop (const juce::File& file)
{
    return openWithDesktop (file.getParentDirectory());
}

juce::String runChildProcess (const juce::String& command, int timeoutMs)
{
    // Split as juce::ChildProcess splits a command line: quoted words stay together, and only
    // the program's own quotes are removed.
    auto arguments = juce::StringArray::fromTokens (command, true);
    arguments.removeEmptyStrings();

    if (arguments.isEmpty())
        return {};

    arguments.set (0, arguments[0].unquoted());
    return runChildProcess (arguments, timeoutMs);
}

juce::String runChildProcess (const juce::StringArray& arguments, int timeoutMs)
{
    CapturedChild child (arguments, true);

    if (! child.started())
        return {};

    return child.waitForOutput (timeoutMs).value_or (juce::String());
}

juce::StringArray runChildProcessForLines (const juce::StringArray& arguments, int timeoutMs)
{
    return juce::StringArray::fromLines (runChildProcess (arguments, timeoutMs));
}

juce::String runShellCommand (juce::String command)
{
    // The shell's output comes straight back through a pipe, so no file name is ever pasted into
    // the command.
    CapturedChild child ({ "/bin/sh", "-c", command }, false);

    if (! child.started())
        return {};

    return child.waitForOutput (-1).value_or (juce::String());
}

juce::StringArray runShellCommandForLines (const juce::StringArray& arguments)
{
    juce::StringArray words;

    for (const auto& argument : arguments)
        words.add (quotedForShell (argument));

    juce::StringArray lines;
    lines.addLines (runShellCommand (words.joinIntoString (" ")));
    return lines;
}
} // namespace velmarine_utilities
