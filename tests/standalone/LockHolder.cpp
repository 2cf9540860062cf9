// Another process holding a lock on a file until it is killed: "flock" locks as the settings and
// the single-instance check do, "fcntl" as the framework's inter-process lock does. Makes the file
// when it is missing and prints "locked" once it holds the lock.
//
// Given a go file, a file and a text besides, it plays a process in the middle of a settings
// write: holding the lock, it waits for the go file, replaces the file whole with the text, prints
// "written", and holds on until it is killed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
bool waitForFile (const char* path)
{
    struct stat info
    {
    };

    for (int waitedMs = 0; stat (path, &info) != 0; waitedMs += 5)
    {
        if (waitedMs > 20000)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

/** Written beside the file and renamed over it, as the settings are: never seen half-written. */
bool replaceWithText (const std::string& path, const std::string& text)
{
    const auto temporary = path + ".holder";
    const auto fd = open (temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    const auto ok = write (fd, text.data(), text.size()) == (ssize_t) text.size();
    return (close (fd) == 0) && ok && rename (temporary.c_str(), path.c_str()) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if ((argc != 3 && argc != 6) || (std::strcmp (argv[2], "flock") != 0 && std::strcmp (argv[2], "fcntl") != 0))
    {
        std::fprintf (stderr, "usage: velmarine_lock_holder <file> flock|fcntl [<go file> <file to write> <text>]\n");
        return 2;
    }

    const auto fd = open (argv[1], O_RDWR | O_CREAT | O_CLOEXEC, 0644);

    if (fd < 0)
    {
        std::perror (argv[1]);
        return 1;
    }

    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;

    const auto locked = std::strcmp (argv[2], "flock") == 0 ? flock (fd, LOCK_EX) : fcntl (fd, F_SETLKW, &whole);

    if (locked != 0)
    {
        std::perror ("lock");
        return 1;
    }

    std::printf ("locked\n");
    std::fflush (stdout);

    if (argc == 6)
    {
        if (! waitForFile (argv[3]) || ! replaceWithText (argv[4], argv[5]))
        {
            std::perror (argv[4]);
            return 1;
        }

        std::printf ("written\n");
        std::fflush (stdout);
    }

    for (;;)
        pause();
}
