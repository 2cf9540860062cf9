// A running instance that can open no more descriptors, with a later start waiting to be accepted.
//
//   velmarine_instance_out_of_descriptors <folder> <ms>
//     Listens in the folder, takes every free descriptor number away (RLIMIT_NOFILE), connects to
//     itself and waits the given time; then prints "accepts: " and how many times the channel
//     called accept meanwhile. Every one of those calls fails for want of a descriptor.
#include "SecondStartChannel.h"

#include "support/LocalSocketAddress.h"

#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace
{
std::atomic<int> acceptCalls { 0 };
std::atomic<bool> counting { false };
} // namespace

// Stands in for the C library's accept4 in this program, so that the channel's calls are counted.
extern "C" int accept4 (int socket, sockaddr* address, socklen_t* length, int flags)
{
    using Accept4 = int (*) (int, sockaddr*, socklen_t*, int);
    static const auto real = reinterpret_cast<Accept4> (dlsym (RTLD_NEXT, "accept4"));

    if (counting)
        ++acceptCalls;

    return real (socket, address, length, flags);
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: velmarine_instance_out_of_descriptors <folder> <ms>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File (juce::CharPointer_UTF8 (argv[1]));
    SecondStartChannel channel (folder, {});

    if (! channel.isListening())
    {
        std::cerr << "not listening: " << channel.getProblem() << std::endl;
        return 1;
    }

    const velmarine_test::LocalSocketAddress address (folder.getChildFile (SecondStartChannel::socketName));

    // The listening thread runs once it has turned away a frame that is none (the sanitizers'
    // checks as a thread starts need descriptors of their own).
    {
        const auto probe = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const char notAFrame[8] {};
        pollfd closed { probe, POLLIN, 0 };
        char byte;

        if (! address.connect (probe) || send (probe, notAFrame, sizeof (notAFrame), MSG_NOSIGNAL) != sizeof (notAFrame)
            || poll (&closed, 1, 20000) != 1 || recv (probe, &byte, 1, 0) != 0)
        {
            std::cerr << "the channel did not turn a bad frame away" << std::endl;
            return 1;
        }

        close (probe);
    }

    const auto peer = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    rlimit before {};
    getrlimit (RLIMIT_NOFILE, &before);

    // The lowest free number becomes the limit: every number below it is taken.
    const auto lowestFree = fcntl (peer, F_DUPFD_CLOEXEC, 0);
    close (lowestFree);
    const rlimit limit { (rlim_t) lowestFree, before.rlim_max };

    if (peer < 0 || lowestFree < 0 || setrlimit (RLIMIT_NOFILE, &limit) != 0 || fcntl (peer, F_DUPFD_CLOEXEC, 0) >= 0)
    {
        std::cerr << "could not run out of descriptors" << std::endl;
        return 1;
    }

    counting = true;

    if (! address.connect (peer))
    {
        std::cerr << "could not connect" << std::endl;
        return 1;
    }

    juce::Thread::sleep (std::atoi (argv[2]));
    counting = false;
    setrlimit (RLIMIT_NOFILE, &before);
    std::cout << "accepts: " << acceptCalls.load() << std::endl;
    return 0;
}
