// NLopt's SLSQP for one solve of the minimax design: the handle owned (freed
// on every path, a fault's too) and every return code checked.
#pragma once

#include <nlopt.h>

#include <cstddef>
#include <string>
#include <vector>

#include "io/input_rejected.h"

namespace tran::design {

// NLopt could not be set up for a solve or failed in it (no end of the solve
// with a point to judge): refused as input the design cannot work with, its
// message "tran: " and the step with NLopt's code (one line on the standard
// error, status 1; --check gives it as the reason the run would stop).
class SolverFailure : public InputRejected {
 public:
  explicit SolverFailure(const std::string& what) : InputRejected("tran: " + what) {}
};

// A code that is no end of a solve (invalid arguments, no memory, a generic
// failure, a forced stop, which nothing here asks for) is a SolverFailure
// naming the step; a solve's ends, the tolerances or the most evaluations
// reached, or progress limited by rounding (NLopt: "still typically a useful
// result"), leave the point to be judged.
class Slsqp {
 public:
  explicit Slsqp(std::size_t variables)
      : handle_(nlopt_create(NLOPT_LD_SLSQP, static_cast<unsigned>(variables))) {
    if (handle_ == nullptr) throw SolverFailure("NLopt's SLSQP could not be created");
  }
  ~Slsqp() { nlopt_destroy(handle_); }
  Slsqp(const Slsqp&) = delete;
  Slsqp& operator=(const Slsqp&) = delete;

  nlopt_opt handle() const { return handle_; }

  // The code of setting `what`: anything but success fails.
  void check(nlopt_result result, const char* what) const {
    if (result != NLOPT_SUCCESS) fail(result, std::string("setting ") + what);
  }

  // Solves from x, leaving in x the point the solve ends at.
  void optimize(std::vector<double>& x) const {
    double value = 0;
    const nlopt_result result = nlopt_optimize(handle_, x.data(), &value);
    if (result < 0 && result != NLOPT_ROUNDOFF_LIMITED) fail(result, "the solve");
  }

 private:
  [[noreturn]] void fail(nlopt_result result, const std::string& what) const {
    const char* message = nlopt_get_errmsg(handle_);
    throw SolverFailure("NLopt's SLSQP failed in " + what + ": " + nlopt_result_to_string(result) +
                        (message != nullptr ? std::string(" (") + message + ")" : std::string()));
  }

  nlopt_opt handle_;
};

}  // namespace tran::design
