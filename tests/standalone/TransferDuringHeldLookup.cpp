// A transfer told to stop while the name of its host is still being looked up.
//
//   velmarine_transfer_during_held_lookup
//     Holds the C library's lookup of one host name until it is released, runs a transfer to that
//     host on a thread of its own and tells it to stop once the lookup has begun. Prints "returned
//     while the lookup was held" and ends with 0 when WebTransfer::run returned before the lookup
//     was released and libcurl's resolver thread, left behind, ended once its lookup did; otherwise
//     says what went wrong and ends with 1.
#include <velmarine_utilities/velmarine_utilities.h>

#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <netdb.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr auto heldHost = "held-lookup.invalid";

// Every wait has a bound, so that a program gone wrong still ends.
constexpr auto lookupBound = std::chrono::seconds (60);
constexpr auto beginBound = std::chrono::seconds (20);

// Far beyond the poll period after which a mended transfer returns; without the mend it cannot
// return before the release, however long this is.
constexpr auto returnBound = std::chrono::seconds (10);

struct HeldLookup
{
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false;
    bool released = false;
    pid_t thread = 0; // the thread that looks the name up
};

HeldLookup held;

bool isThreadRunning (pid_t thread)
{
    return juce::File ("/proc/self/task/" + juce::String (thread)).isDirectory();
}
} // namespace

// Stands in for the C library's getaddrinfo in this program: the held name is looked up until the
// release and then not found; every other name is looked up as usual (the sanitizers' own
// getaddrinfo is next in line in their builds).
extern "C" int getaddrinfo (const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    using GetAddrInfo = int (*) (const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<GetAddrInfo> (dlsym (RTLD_NEXT, "getaddrinfo"));

    if (node == nullptr || std::strcmp (node, heldHost) != 0)
        return real (node, service, hints, result);

    std::unique_lock<std::mutex> lock (held.mutex);
    held.begun = true;
    held.thread = (pid_t) syscall (SYS_gettid);
    held.changed.notify_all();
    held.changed.wait_for (lock, lookupBound, [] { return held.released; });
    return EAI_NONAME;
}

int main()
{
    bool returned = false;
    bool returnedWhileHeld = false;

    std::thread transfer (
        [&]
        {
            velmarine_utilities::WebTransfer::Request request;
            request.address = "http://" + juce::String (heldHost) + "/";

            velmarine_utilities::WebTransfer::run (
                request, [] (const void*, size_t) { return true; },
                [] (juce::int64, juce::int64)
                {
                    const std::lock_guard<std::mutex> lock (held.mutex);
                    return ! held.begun;
                });

            const std::lock_guard<std::mutex> lock (held.mutex);
            returned = true;
            returnedWhileHeld = ! held.released;
            held.changed.notify_all();
        });

    bool begun = false;
    pid_t lookupThread = 0;

    {
        std::unique_lock<std::mutex> lock (held.mutex);
        begun = held.changed.wait_for (lock, beginBound, [&] { return held.begun || returned; }) && held.begun;
        held.changed.wait_for (lock, returnBound, [&] { return returned; });
        held.released = true;
        lookupThread = held.thread;
        held.changed.notify_all();
    }

    transfer.join();

    if (! begun)
    {
        std::cout << "the lookup of " << heldHost << " never began" << std::endl;
        return 1;
    }

    if (! returnedWhileHeld)
    {
        std::cout << "the transfer returned only after the lookup was released" << std::endl;
        return 1;
    }

    // Left behind, libcurl's resolver thread ends once its lookup returns.
    const auto deadline = std::chrono::steady_clock::now() + lookupBound;

    while (isThreadRunning (lookupThread) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    if (isThreadRunning (lookupThread))
    {
        std::cout << "the thread that looked the name up ran on after its lookup" << std::endl;
        return 1;
    }

    std::cout << "returned while the lookup was held" << std::endl;
    return 0;
}
