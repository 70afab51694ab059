/*
 * Checks that platform::spreadThreads gives threads whose names begin with a prefix one core each,
 * and leaves them alone when there are too few cores. Each test starts parked workers under its
 * own prefix, makes the call, then reads their affinity masks back from the system. Expectations
 * are relative to the cores the test thread may use, so a restricted machine works too.
 */
#include "platform/Threads.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Threads under a name of the test's own, parked until the test lets them go.
class NamedWorkers {
  public:
    NamedWorkers(const std::string& prefix, int count) : named_(count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, name = prefix + std::to_string(i)] {
                // Threads are found by name, so the constructor waits on the latch until each has
                // set its own. Linux allows 15 characters; "spreadtest-0" has 12.
                pthread_setname_np(pthread_self(), name.c_str());
                named_.count_down();
                while (!done_) std::this_thread::yield();
            });
        named_.wait();
    }
    ~NamedWorkers() {
        // Must come before the joins, or the workers would spin forever.
        done_ = true;
        for (std::thread& t : threads_) t.join();
    }
    std::vector<cpu_set_t> cores() {
        std::vector<cpu_set_t> sets;
        for (std::thread& t : threads_) {
            cpu_set_t set;
            CPU_ZERO(&set);
            pthread_getaffinity_np(t.native_handle(), sizeof set, &set);
            sets.push_back(set);
        }
        return sets;
    }

  private:
    std::latch named_;
    std::atomic<bool> done_{false};
    std::vector<std::thread> threads_;
};

cpu_set_t ownCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // 0 stands for the calling thread.
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

TEST(SpreadThreads, GivesEachNamedThreadACoreOfItsOwnAmongTheProcesses) {
    const cpu_set_t allowed = ownCores();
    if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "needs two cores";
    NamedWorkers workers("spreadtest-", 2);
    EXPECT_EQ(platform::spreadThreads("spreadtest-"), 2);
    std::set<int> used;
    for (const cpu_set_t& set : workers.cores()) {
        ASSERT_EQ(CPU_COUNT(&set), 1);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) {
                EXPECT_TRUE(CPU_ISSET(c, &allowed)) << "core " << c;
                used.insert(c);
            }
    }
    EXPECT_EQ(used.size(), 2u);
    // The caller's own thread is not one of them and may still go anywhere it could.
    const cpu_set_t after = ownCores();
    EXPECT_TRUE(CPU_EQUAL(&after, &allowed));
    EXPECT_EQ(platform::spreadThreads("nosuchthread-"), 0);
}

TEST(SpreadThreads, LeavesThemAloneWhenTheyOutnumberTheCores) {
    const cpu_set_t allowed = ownCores();
    if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "needs two cores";
    // Must come before the caller narrows its own mask, because new threads inherit it.
    NamedWorkers workers("crowdtest-", 2);
    // The workers were started on every core; the caller now keeps to one.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int placed = platform::spreadThreads("crowdtest-");
    // Restored before any check, so later tests get all their cores back even if this one fails.
    sched_setaffinity(0, sizeof allowed, &allowed);
    EXPECT_EQ(placed, 0);
    for (const cpu_set_t& set : workers.cores()) EXPECT_TRUE(CPU_EQUAL(&set, &allowed));
}

}  // namespace
