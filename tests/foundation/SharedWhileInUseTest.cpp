/*
 * Tests SharedWhileInUse and its keyed form. Callers receive shared_ptrs to one object that lives
 * only while someone holds it; the next request after the last release builds a new one. Counted
 * tracks constructions and destructions to show this, including when threads ask at once.
 */
#include <velmarine_utilities/velmarine_utilities.h>

#include <gtest/gtest.h>

#include <thread>

using namespace velmarine_utilities;

namespace
{
/** Counts how many of its kind were made and how many have ended. */
struct Counted
{
    Counted() { ++made; }
    ~Counted() { ++ended; }

    // Atomic so that construction and destruction on several threads are all counted.
    static inline std::atomic<int> made { 0 };
    static inline std::atomic<int> ended { 0 };

    // The counters are static and outlive each test, so each test resets them first.
    static void reset()
    {
        made = 0;
        ended = 0;
    }
};
} // namespace

TEST (SharedWhileInUse, OneObjectWhileHeldAFreshOneAfterTheLastHolderLetsGo)
{
    Counted::reset();
    SharedWhileInUse<Counted> shared;

    auto first = shared.get();
    auto second = shared.get();
    // Both requests give the same object, and it is constructed once.
    EXPECT_EQ (first, second);
    EXPECT_EQ (Counted::made, 1);

    first.reset();
    EXPECT_EQ (Counted::ended, 0) << "a holder remains";

    second.reset();
    // The last release destroys the object, so the shared holder itself keeps no strong reference.
    EXPECT_EQ (Counted::ended, 1) << "nothing but its users may keep the object alive";

    const auto third = shared.get();
    EXPECT_EQ (Counted::made, 2);
}

TEST (SharedWhileInUse, ThreadsAskingAtOnceShareOneObject)
{
    Counted::reset();
    SharedWhileInUse<Counted> shared;
    constexpr int numThreads = 8;

    // A countdown used as a barrier, so all eight threads call get at nearly the same moment.
    std::atomic<int> waiting { numThreads };
    std::vector<std::shared_ptr<Counted>> held (numThreads);
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back (
            [&, i]
            {
                --waiting;

                while (waiting > 0)
                    std::this_thread::yield();

                // Slow to make, so that the others ask while it is being made.
                held[(size_t) i] = shared.get (
                    []
                    {
                        std::this_thread::sleep_for (std::chrono::milliseconds (20));
                        return std::make_shared<Counted>();
                    });
            });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (Counted::made, 1);

    for (const auto& object : held)
        EXPECT_EQ (object, held.front());
}

TEST (SharedWhileInUse, EachKeyHasItsOwnObject)
{
    Counted::reset();
    SharedWhileInUsePerKey<juce::String, Counted> shared;
    const auto make = [] { return std::make_shared<Counted>(); };

    auto a = shared.get ("a", make);
    const auto b = shared.get ("b", make);
    EXPECT_NE (a, b);
    EXPECT_EQ (shared.get ("a", make), a);
    EXPECT_EQ (Counted::made, 2);

    // The object returned on the line before was a temporary, so a was the last holder of key "a".
    a.reset();
    EXPECT_EQ (Counted::ended, 1);
    EXPECT_EQ (shared.get ("b", make), b) << "another key's end leaves this one alone";

    // A key released earlier gets a freshly made object, bringing the count to three.
    const auto again = shared.get ("a", make);
    EXPECT_EQ (Counted::made, 3);
}
