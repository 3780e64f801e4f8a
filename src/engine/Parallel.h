#pragma once

#include <cstddef>
#include <functional>

namespace tabulon::engine {

// Runs work(0) … work(count - 1) on the processors the process may use, the calling thread among
// them, and returns when every call has ended. The calls run in no particular order and must not
// depend on one another. When a call throws, the calls not yet started are skipped and the first
// exception is thrown here after the running ones have ended.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

// How many threads runInParallel uses at most: the processors this process may run on.
std::size_t parallelThreads();

}  // namespace tabulon::engine
