#pragma once

#include "SpawnedProcess.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace velmarine_test
{
/** A lock on a file held by another process (velmarine_lock_holder) until the test lets go, or at
    the latest at the deadline: a subject that waits for the lock without end then goes on, so the
    test fails rather than hangs, and hadToBeLetGo() tells. */
class HeldLock
{
public:
    /** The holder's command line: the program, the file and "flock" or "fcntl" (possibly run as
        another user). */
    explicit HeldLock (const juce::StringArray& holderCommand, int deadlineMs = 30000)
        : holder (holderCommand)
        , watchdog (
              [this, deadlineMs]
              {
                  std::unique_lock<std::mutex> lock (mutex);

                  if (! over.wait_for (lock, std::chrono::milliseconds (deadlineMs), [this] { return done; }))
                  {
                      forced = true;
                      ::kill (holder.getProcessID(), SIGKILL); // reaped by the holder's owner
                  }
              })
    {
    }

    ~HeldLock() { stopWatching(); }

    /** Waits for the holder to say that it holds the lock. */
    bool isHeld() { return holder.waitForLine ("locked", 20000); }

    void letGo()
    {
        stopWatching(); // so that it never signals a reaped (and perhaps reused) process number
        holder.kill();
    }

    bool hadToBeLetGo() const { return forced; }

private:
    void stopWatching()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        over.notify_all();

        if (watchdog.joinable())
            watchdog.join();
    }

    SpawnedProcess holder;
    std::mutex mutex;
    std::condition_variable over;
    bool done = false;
    std::atomic<bool> forced { false };
    std::thread watchdog;
};
} // namespace velmarine_test
