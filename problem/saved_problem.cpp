#include "problem/saved_problem.h"

#include "base/number_text.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// 9 significant digits: enough for any single value to read back to itself.
std::string value(real v) { return format_text("%.9g", static_cast<double>(v)); }

void record(std::string& text, const std::string& values, const std::string& comment) {
  std::string line = values;
  if (line.size() < 36) line.append(36 - line.size(), ' ');
  text += line + " " + comment + "\r\n";
}

}  // namespace

std::string saved_problem_text(const std::string& made) {
  std::string text;
  record(text, "0 " + value(CLF.FMIN) + " " + value(CLF.FMAX),
         "OPTREG FMIN FMAX: no search; " + made);
  record(text,
         value(OPT.H1) + " " + value(OPT.RED) + " " + value(OPT.EPS) + " " +
             std::to_string(OPT.LIM) + " " + std::to_string(OPT.LIM1),
         "H1 RED EPS LIM LIM1, as read (unused with OPTREG 0)");
  record(text,
         value(CLF.R1) + " " + value(CLF.R2) + " " + std::to_string(COMMQQ.IMAX) + " " +
             std::to_string(DRIVER.NEF) + " " + value(CLF.DIAM1),
         "R1 R2 IMAX NEF DIAM1");
  for (int m = 1; m <= DRIVER.NEF; ++m) {
    record(text, value(DRIVER.F(m)), "F(" + std::to_string(m) + "), MHz");
  }
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    const std::string n = "(" + std::to_string(i) + ")";
    record(text, value(OPT1.PAR(i)) + " " + value(OPT1.MASKA(i)),
           format_text("PAR%s MASKA%s", n.c_str(), n.c_str()));
    record(text, value(OPT1.DPAR(i)) + " " + value(OPT1.DMASKA(i)),
           format_text("DPAR%s DMASKA%s", n.c_str(), n.c_str()));
    record(text, value(CLF.DIAM2(i)), "DIAM2" + n);
  }
  return text;
}

}  // namespace tran
