/*
 * Checks that runInParallel calls its function once per index, also for a count of zero, and that
 * an exception thrown by one call reaches the caller after the running calls have ended.
 */
#include "engine/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace tabulon::engine;

TEST(RunInParallel, EveryCallRunsOnce) {
    for (const std::size_t count : {0, 1, 1000}) {
        std::vector<std::atomic<int>> runs(count);
        runInParallel(count, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << i << " of " << count;
    }
}

TEST(RunInParallel, TheFirstFailureReachesTheCallerAfterTheOtherCallsEnded) {
    std::atomic<int> running{0};
    int seenRunningAtEnd = -1;
    try {
        runInParallel(10000, [&](std::size_t i) {
            ++running;
            if (i == 3) {
                // The throw skips the decrement below, so without this one the final count would
                // be 1.
                --running;
                throw std::runtime_error("ячейка 3");
            }
            --running;
        });
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& e) {
        seenRunningAtEnd = running.load();
        EXPECT_STREQ(e.what(), "ячейка 3");
    }
    EXPECT_EQ(seenRunningAtEnd, 0);
}
