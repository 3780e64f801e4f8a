#include "engine/Parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tabulon::engine {

std::size_t parallelThreads() {
    // Qt counts the processors of the process's affinity mask, so a pinned process uses its share.
    return static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1));
}

void runInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto take = [&] {
        for (std::size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
                next = count;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (std::size_t i = 1; i < std::min(count, parallelThreads()); ++i) helpers.emplace_back(take);
        } catch (const std::system_error&) {
            // No more threads to be had: the ones running and this one do the rest.
        }
        take();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tabulon::engine
