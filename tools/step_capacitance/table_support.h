// What the table generators share: their command line, a pool of threads over
// the nodes and the derivatives at the nodes for bicubic Hermite
// interpolation.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tran::field {

// Runs job(k) for k = 0..n-1 on `threads` threads.
template <typename Job>
void parallel(int n, int threads, Job job) {
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (int k = next++; k < n; k = next++) job(k);
    });
  }
  for (auto& th : pool) th.join();
}

// The command line of the generator `name`: "write FILE [threads]" writes the
// table's data (model/field/tables/), "check N [threads]" compares the table
// tran was built with to N fresh solutions; anything else prints the usage,
// status 2. Threads: at most 8 by default.
template <typename Write, typename Check>
int table_tool_main(int argc, char** argv, const char* name, Write write, Check check) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int threads =
      argc > 3 ? std::atoi(argv[3])
               : std::max(1, std::min(8, static_cast<int>(std::thread::hardware_concurrency())));
  if (mode == "write" && argc > 2) return write(argv[2], threads);
  if (mode == "check" && argc > 2) return check(std::atoi(argv[2]), threads);
  std::fprintf(stderr, "usage: %s write FILE [threads]\n       %s check N [threads]\n", name, name);
  return 2;
}

// Writes a table's text (model/field/tables/step_table_text.h) to `path`; 1,
// with the reason on stderr, when it could not be written, else 0.
inline int write_table_text(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "w");
  if (!f) {
    std::perror(path);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written) {
    std::perror(path);
    return 1;
  }
  return 0;
}

// Derivative at node i of values f spaced h apart (at least 5 values), fourth
// order: central where there is room, one-sided at the ends.
inline double derivative(const std::vector<double>& f, std::size_t i, double h) {
  const std::size_t n = f.size();
  if (i >= 2 && i + 2 < n) return (f[i - 2] - 8 * f[i - 1] + 8 * f[i + 1] - f[i + 2]) / (12 * h);
  if (i == 0) return (-25 * f[0] + 48 * f[1] - 36 * f[2] + 16 * f[3] - 3 * f[4]) / (12 * h);
  if (i == 1) return (-3 * f[0] - 10 * f[1] + 18 * f[2] - 6 * f[3] + f[4]) / (12 * h);
  if (i == n - 1) {
    return (25 * f[n - 1] - 48 * f[n - 2] + 36 * f[n - 3] - 16 * f[n - 4] + 3 * f[n - 5]) /
           (12 * h);
  }
  return (3 * f[n - 1] + 10 * f[n - 2] - 18 * f[n - 3] + 6 * f[n - 4] - f[n - 5]) / (12 * h);
}

}  // namespace tran::field
