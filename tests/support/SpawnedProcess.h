#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <csignal>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace velmarine_test
{
/** A child process whose standard output (and, when asked, its error output) the test reads, and
    which the test can kill at a moment of its choosing (SIGKILL: no handler, no clean-up, as a power
    cut or the OOM killer would end it). Always reaped. */
class SpawnedProcess
{
public:
    explicit SpawnedProcess (const juce::StringArray& arguments, bool readErrorOutputToo = false)
    {
        int fds[2];

        if (pipe (fds) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);

        if (readErrorOutputToo)
            posix_spawn_file_actions_adddup2 (&actions, fds[1], STDERR_FILENO);

        posix_spawn_file_actions_addclose (&actions, fds[0]);

        std::vector<std::string> strings;
        for (const auto& argument : arguments)
            strings.push_back (argument.toStdString());

        std::vector<char*> argv;
        for (auto& s : strings)
            argv.push_back (s.data());
        argv.push_back (nullptr);

        // Searched on the PATH, so that a test may run "env" or "setpriv" in front of its program.
        if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
        close (fds[1]);
        output = fds[0];
    }

    ~SpawnedProcess()
    {
        kill();

        if (output >= 0)
            close (output);
    }

    bool isRunning() const noexcept { return pid > 0 && ! reaped; }

    pid_t getProcessID() const noexcept { return pid; }

    /** The next line, without its end; nothing at the end of output or the time-out. */
    std::optional<juce::String> readLine (int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (auto end = pending.indexOfChar ('\n'); end >= 0)
            {
                const auto line = pending.substring (0, end);
                pending = pending.substring (end + 1);
                return line;
            }

            if (! readMore())
                return std::nullopt;
        }

        return std::nullopt;
    }

    /** Reads until a line equal to the text arrives; false at the end of output or the time-out. */
    bool waitForLine (const juce::String& line, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (auto next = readLine ((int) (deadline - std::min (deadline, juce::Time::getMillisecondCounter()))))
            if (*next == line)
                return true;

        return false;
    }

    /** Everything the process writes until it closes its output; what came before the time-out
        when it does not. */
    juce::String readToEnd (int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (juce::Time::getMillisecondCounter() < deadline && readMore())
        {
        }

        return std::exchange (pending, {});
    }

    /** Kills the process at once and reaps it. */
    void kill()
    {
        if (! isRunning())
            return;

        ::kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        reaped = true;
    }

    /** Waits for the process to end by itself; its exit code, or -1 on a signal or time-out. */
    int waitForExit (int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
        {
            int status = 0;

            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                reaped = true;
                return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            }

            juce::Thread::sleep (10);
        }

        kill();
        return -1;
    }

private:
    /** Waits a little for more output and adds it to what is pending; false once the output ended. */
    bool readMore()
    {
        pollfd descriptor { output, POLLIN, 0 };

        if (poll (&descriptor, 1, 50) <= 0)
            return true;

        char buffer[4096];
        const auto count = read (output, buffer, sizeof (buffer));

        if (count <= 0)
            return false;

        pending += juce::String::fromUTF8 (buffer, (int) count);
        return true;
    }

    pid_t pid = -1;
    int output = -1;
    bool reaped = false;
    juce::String pending;

    JUCE_DECLARE_NON_COPYABLE (SpawnedProcess)
};
} // namespace velmarine_test
