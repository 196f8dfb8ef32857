// Independent jobs on several threads, each thread with its own working
// object.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tran {

// Calls job(index, worker) for every index 0..count-1, on `threads` threads
// (1: all on the calling thread, in order); each thread makes its own worker
// object with make_worker(). Jobs must write only to places of their own
// index, so the results do not depend on the number of threads. Returns when
// every job is done; an exception that leaves a job stops the others from
// starting new jobs and is raised again here (one of them, when several
// threads meet one).
template <class Worker>
void run_parallel_jobs(int count, int threads, const std::function<Worker()>& make_worker,
                       const std::function<void(int, Worker&)>& job) {
  threads = std::clamp(threads, 1, std::max(count, 1));
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto work = [&] {
    try {
      Worker worker = make_worker();
      for (int k = next++; k < count && !stop; k = next++) job(k, worker);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failure_lock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
  }  // the helpers are joined here
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tran
