#include "output/sweep.h"

#include "io/report_file.h"
#include "output/report_format.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// Real part, imaginary part and magnitude of one parameter.
std::string parameter_line(const Complex& s) {
  const real magnitude = store(xabs(s));
  return format_report_line({s.re, s.im, magnitude});
}

}  // namespace

void sweep_and_report(CircuitModel& model) {
  ReportFile file(kReportFileName);
  const Structure structure = problem_structure();

  try {
    const std::int32_t nef = DRIVER.NEF;
    for (std::int32_t m = 1; m <= nef; ++m) {
      const TwoPort s = model.response(structure, DRIVER.F(m));
      file.write_line(parameter_line(s.S11));
      file.write_line(parameter_line(s.S21));
      file.write_line(parameter_line(s.S22));
    }
  } catch (...) {
    // The report holds the lines before the fault when the fault is reported.
    file.keep_written();
    throw;
  }
  const std::int32_t imax = COMMQQ.IMAX;
  for (std::int32_t i = 1; i <= imax; ++i) {
    file.write_line(format_report_line({OPT1.PAR(i), OPT1.DPAR(i)}));
  }
  file.close();
}

}  // namespace tran
