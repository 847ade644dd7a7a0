// The counting hooks must see what they claim to see; otherwise a zero count on the audio thread would
// prove nothing.

#include "AudioThreadMonitor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using kelotest::AudioThreadMonitor;

namespace
{
// Keeps the optimiser from dropping an allocation whose result is never used.
void* volatile sink = nullptr;

// An alignment of 128 is above what plain operator new guarantees, so creating this type selects
// the overload that takes a std::align_val_t. That overload is a separate entry point and needs
// its own proof that it is counted.
struct alignas(128) OverAligned
{
    char byte = 0;
};

// One call to provoke and the hook it must reach. An action may hit other hooks too: the malloc
// case also frees, so expectedHook is a minimum and not the full list.
struct HookCase
{
    const char* name;
    std::function<void()> action;
    KeloRtHook expectedHook;
};

// gtest finds this when it prints a failing parameter, so the message shows the case name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const HookCase& hookCase)
{
    return out << hookCase.name;
}

// Marking is per thread, so the action gets a thread of its own. Starting and joining happen on
// the calling thread, which stays unmarked here, and the join means the action has finished before
// a test reads the counts.
void runOnNewThread(const std::function<void()>& action, bool marked)
{
    std::thread thread(
        [&]
        {
            if (marked)
            {
                // Lives for this branch, so it also covers the destructors of the action's locals.
                const AudioThreadMonitor::ScopedAudioThread mark;
                action();
            }
            else
            {
                action();
            }
        });
    thread.join();
}

// The table is built on the first call, so it does not depend on the order in which static objects
// are initialised.
const std::vector<HookCase>& hookCases()
{
    static const std::vector<HookCase> cases{
        {"std::vector",
         []
         {
             std::vector<int> values(64);
             sink = values.data();
         },
         KELO_RT_OPERATOR_NEW},
        {"delete",
         []
         {
             // Two allocations and two releases: the vector object itself and its buffer of 64
             // ints.
             auto* values = new std::vector<int>(64);
             sink = values;
             delete values;
         },
         KELO_RT_OPERATOR_DELETE},
        {"over-aligned new", [] { sink = std::make_unique<OverAligned>().get(); }, KELO_RT_OPERATOR_NEW},
        {"malloc",
         []
         {
             // The round trip through the volatile sink stops the compiler from removing the
             // malloc and free as a pair.
             sink = std::malloc(48);
             std::free(sink);
         },
         KELO_RT_MALLOC},
        {"free", [] { std::free(sink = std::calloc(4, 12)); }, KELO_RT_FREE},
        {"juce::String",
         []
         {
             const juce::String text = juce::String("block ") + juce::String(42);
             sink = (void*)text.getCharPointer().getAddress();
         },
         KELO_RT_OPERATOR_NEW},
        {"std::mutex",
         []
         {
             // Nobody contends for this mutex. The hook counts the call, not the blocking, so an
             // uncontended lock must show up as well.
             std::mutex mutex;
             const std::lock_guard<std::mutex> lock(mutex);
         },
         KELO_RT_PTHREAD_MUTEX_LOCK},
        {"juce::CriticalSection",
         []
         {
             juce::CriticalSection section;
             const juce::ScopedLock lock(section);
         },
         KELO_RT_PTHREAD_MUTEX_LOCK},
        {"juce::CriticalSection::tryEnter",
         []
         {
             juce::CriticalSection section;
             const juce::ScopedTryLock lock(section);
         },
         KELO_RT_PTHREAD_MUTEX_TRYLOCK},
        {"juce::WaitableEvent::signal",
         []
         {
             // There is no waiter, yet signalling still locks the mutex that guards the event's
             // state.
             juce::WaitableEvent event;
             event.signal();
         },
         KELO_RT_PTHREAD_MUTEX_LOCK},
        {"std::condition_variable::wait_for",
         []
         {
             // Nothing ever notifies, so the wait ends by its 100 microsecond timeout or a
             // spurious wake-up; without a predicate it returns either way.
             std::mutex mutex;
             std::condition_variable condition;
             std::unique_lock<std::mutex> lock(mutex);
             condition.wait_for(lock, std::chrono::microseconds(100));
         },
         KELO_RT_PTHREAD_COND_CLOCKWAIT},
        {"juce::Thread::sleep", [] { juce::Thread::sleep(1); }, KELO_RT_NANOSLEEP},
        {"std::this_thread::sleep_for", [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); },
         KELO_RT_NANOSLEEP},
        {"std::this_thread::yield", [] { std::this_thread::yield(); }, KELO_RT_SCHED_YIELD},
        {"syscall", [] { (void)syscall(SYS_getpid); }, KELO_RT_SYSCALL},
        // A message post writes to the message thread's socket.
        {"juce::MessageManager::callAsync", [] { juce::MessageManager::callAsync([] {}); }, KELO_RT_WRITE},
    };
    return cases;
}

// Counts and stacks are global to the process, so they are cleared on both sides of a test to keep
// one case from satisfying or failing the next.
struct HookSanity : ::testing::TestWithParam<HookCase>
{
    void SetUp() override { AudioThreadMonitor::reset(); }
    void TearDown() override { AudioThreadMonitor::reset(); }
};
} // namespace

TEST_P(HookSanity, IsCountedAndTracedOnTheMarkedThread)
{
    runOnNewThread(GetParam().action, true);

    // At least one, because a library may make the same call several times for one action.
    EXPECT_GE(AudioThreadMonitor::count(GetParam().expectedHook), 1) << AudioThreadMonitor::report();

    bool traced = false;
    for (int index = 0; index < kelo_rt_num_traces(); ++index)
        traced = traced || kelo_rt_trace_hook(index) == GetParam().expectedHook;
    EXPECT_TRUE(traced) << "a counted call leaves its call stack";
}

TEST_P(HookSanity, IsNotCountedOnAnUnmarkedThread)
{
    // The same actions as in the marked test, so a zero here comes from the missing mark and not
    // from an idle action.
    runOnNewThread(GetParam().action, false);

    // The total covers all hooks, not just the expected one.
    EXPECT_EQ(AudioThreadMonitor::counts().total(), 0) << AudioThreadMonitor::report();
    EXPECT_EQ(kelo_rt_num_traces(), 0);
}

// gtest accepts only letters, digits and underscores in test names, so other characters are
// dropped: "std::vector" becomes "stdvector". Case names must still differ after that.
INSTANTIATE_TEST_SUITE_P(Calls, HookSanity, ::testing::ValuesIn(hookCases()),
                         [](const auto& testInfo)
                         {
                             std::string name;
                             for (const char* c = testInfo.param.name; *c != 0; ++c)
                                 if (std::isalnum((unsigned char)*c))
                                     name += *c;
                             return name;
                         });

TEST(HookCategories, SumTheirHooks)
{
    AudioThreadMonitor::reset();
    runOnNewThread(
        []
        {
            // Gives two allocations, the vector object and its 16 floats, and two releases when
            // the temporary dies at the end of the statement. Hence the bounds of 2 below.
            sink = std::make_unique<std::vector<float>>(16).get();
            std::mutex mutex;
            mutex.lock();
            mutex.unlock();
            juce::Thread::sleep(1);
            (void)syscall(SYS_getpid);
        },
        true);

    // Lower bounds again: library internals may add calls to a category.
    const auto counts = AudioThreadMonitor::counts();
    EXPECT_GE(counts.allocations, 2);
    EXPECT_GE(counts.deallocations, 2);
    EXPECT_GE(counts.locks, 1);
    EXPECT_GE(counts.waits, 1);
    EXPECT_GE(counts.systemCalls, 1);
    AudioThreadMonitor::reset();
}

TEST(HookCounting, ResetClearsCountsAndStacks)
{
    runOnNewThread([] { sink = std::make_unique<int>(1).get(); }, true);
    // Without something recorded first, the zero checks after the reset would pass trivially.
    ASSERT_GT(AudioThreadMonitor::counts().total(), 0);

    AudioThreadMonitor::reset();

    EXPECT_EQ(AudioThreadMonitor::counts().total(), 0);
    EXPECT_EQ(kelo_rt_num_traces(), 0);
}
