// Another process holding a lock on a file until it is killed: "flock" locks as the settings and
// the single-instance check do, "fcntl" as the framework's inter-process lock does. Makes the file
// when it is missing and prints "locked" once it holds the lock.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc != 3 || (std::strcmp (argv[2], "flock") != 0 && std::strcmp (argv[2], "fcntl") != 0))
    {
        std::fprintf (stderr, "usage: velmarine_lock_holder <file> flock|fcntl\n");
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

    for (;;)
        pause();
}
