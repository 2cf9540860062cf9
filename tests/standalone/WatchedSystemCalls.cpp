// Stands in for a few of the C library's calls in a copy of the services server, for the tests that
// must see them or spoil them; everything else runs as in the server itself.
//
//   VELMARINE_CALLS_LOG=FILE      appends "rename <new path>" for every rename that succeeded and
//                                 "fsync-folder <path>" for every flush of a folder that did
//   VELMARINE_GETRANDOM=fail      the kernel's random source fails (EIO)
//   VELMARINE_GETRANDOM=halting   every other call is interrupted (EINTR); the others give 3 bytes at most
//   VELMARINE_GETRANDOM_FROM=N    the bytes count up from N (0 to 255, then 0 again) in place of the
//                                 kernel's, on from where the last call ended, so that the tokens are
//                                 known; only for calls that may block, as the token maker's do (the
//                                 libraries loaded with the server probe the source without blocking)
//   VELMARINE_LISTEN=fail         listening fails (EADDRINUSE), though the port could be bound
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void log (const std::string& line)
{
    const auto* path = std::getenv ("VELMARINE_CALLS_LOG");

    if (path == nullptr)
        return;

    const auto text = line + "\n";
    const auto fd = ::open (path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);

    if (fd >= 0)
    {
        [[maybe_unused]] const auto written = ::write (fd, text.data(), text.size());
        ::close (fd);
    }
}

template <typename Function> Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

bool isGetRandom (const char* mode)
{
    const auto* set = std::getenv ("VELMARINE_GETRANDOM");
    return set != nullptr && std::strcmp (set, mode) == 0;
}
} // namespace

extern "C" int rename (const char* from, const char* to)
{
    static const auto real = next<int (*) (const char*, const char*)> ("rename");
    const auto result = real (from, to);

    if (result == 0)
        log (std::string ("rename ") + to);

    return result;
}

extern "C" int fsync (int fd)
{
    static const auto real = next<int (*) (int)> ("fsync");
    const auto result = real (fd);
    struct stat info
    {
    };
    char path[PATH_MAX] {};

    if (result == 0 && fstat (fd, &info) == 0 && S_ISDIR (info.st_mode)
        && readlink (("/proc/self/fd/" + std::to_string (fd)).c_str(), path, sizeof (path) - 1) > 0)
        log (std::string ("fsync-folder ") + path);

    return result;
}

extern "C" ssize_t getrandom (void* buffer, size_t length, unsigned int flags)
{
    static const auto real = next<ssize_t (*) (void*, size_t, unsigned int)> ("getrandom");
    static std::atomic<unsigned> calls { 0 };

    if (isGetRandom ("fail"))
    {
        errno = EIO;
        return -1;
    }

    if (isGetRandom ("halting"))
    {
        if (calls++ % 2 == 0)
        {
            errno = EINTR;
            return -1;
        }

        length = std::min (length, (size_t) 3);
    }

    if (const auto* from = std::getenv ("VELMARINE_GETRANDOM_FROM"); from != nullptr && (flags & GRND_NONBLOCK) == 0)
    {
        static std::atomic<unsigned> next { (unsigned) std::atoi (from) };

        for (size_t i = 0; i < length; ++i)
            static_cast<unsigned char*> (buffer)[i] = (unsigned char) next++;

        return (ssize_t) length;
    }

    return real (buffer, length, flags);
}

extern "C" int listen (int socket, int backlog)
{
    static const auto real = next<int (*) (int, int)> ("listen");
    const auto* set = std::getenv ("VELMARINE_LISTEN");

    if (set != nullptr && std::strcmp (set, "fail") == 0)
    {
        errno = EADDRINUSE;
        return -1;
    }

    return real (socket, backlog);
}
