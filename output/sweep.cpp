#include "output/sweep.h"

#include "io/report_file.h"
#include "output/report_format.h"
#include "structure/field_walk.h"
#include "structure/junction_walk.h"
#include "structure/model_choice.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// Real part, imaginary part and magnitude of one parameter.
std::string parameter_line(const Complex& s) {
  const real magnitude = store(xabs(s));
  return format_report_line({s.re, s.im, magnitude});
}

}  // namespace

void sweep_and_report() {
  ReportFile file(kReportFileName);
  static JunctionWalk walk;

  try {
    const std::int32_t nef = DRIVER.NEF;
    for (std::int32_t m = 1; m <= nef; ++m) {
      TwoPort s;
      if (selected_model() == ModelKind::field) {
        s = to_single(field_walk(DRIVER.F(m)));
      } else {
        // Angular frequency in 10^6 rad/s, the frequency being in MHz.
        const real FC = store((static_cast<xreal>(DRIVER.F(m)) * COMMQQ.PI) * 2);
        s = walk.walk(FC);
      }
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
