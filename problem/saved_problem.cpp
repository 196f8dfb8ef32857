/*
 * Turns the global problem state into file text, one record after another: controls first, then
 * frequencies, then three records per section. The order of the calls is the order of the file,
 * and the state is only read.
 */
#include "problem/saved_problem.h"

#include "base/number_text.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// 9 significant digits: enough for any single value to read back to itself.
std::string value(real v) { return format_text("%.9g", static_cast<double>(v)); }

// Pads the values to 36 columns so that the comments line up; longer values still get one space
// before the comment. "0 1000 2000" has 11 characters, so 25 + 1 spaces follow and the comment
// starts in column 38.
void record(std::string& text, const std::string& values, const std::string& comment) {
  text += values;
  if (values.size() < 36) text.append(36 - values.size(), ' ');
  text += ' ';
  text += comment;
  text += "\r\n";
}

}  // namespace

std::string saved_problem_text(const std::string& made) {
  std::string text;
  record(text, format_text("0 %s %s", value(CLF.FMIN).c_str(), value(CLF.FMAX).c_str()),
         "OPTREG FMIN FMAX: no search; " + made);
  record(text,
         format_text("%s %s %s %d %d", value(OPT.H1).c_str(), value(OPT.RED).c_str(),
                     value(OPT.EPS).c_str(), static_cast<int>(OPT.LIM), static_cast<int>(OPT.LIM1)),
         "H1 RED EPS LIM LIM1, as read (unused with OPTREG 0)");
  record(text,
         format_text("%s %s %d %d %s", value(CLF.R1).c_str(), value(CLF.R2).c_str(),
                     static_cast<int>(COMMQQ.IMAX), static_cast<int>(DRIVER.NEF),
                     value(CLF.DIAM1).c_str()),
         "R1 R2 IMAX NEF DIAM1");
  // The loops must run to the same NEF and IMAX as written above, or the counts would not match
  // the records that follow.
  for (int m = 1; m <= DRIVER.NEF; ++m) {
    record(text, value(DRIVER.F(m)), format_text("F(%d), MHz", m));
  }
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    record(text, format_text("%s %s", value(OPT1.PAR(i)).c_str(), value(OPT1.MASKA(i)).c_str()),
           format_text("PAR(%d) MASKA(%d)", i, i));
    record(text, format_text("%s %s", value(OPT1.DPAR(i)).c_str(), value(OPT1.DMASKA(i)).c_str()),
           format_text("DPAR(%d) DMASKA(%d)", i, i));
    record(text, value(CLF.DIAM2(i)), format_text("DIAM2(%d)", i));
  }
  return text;
}

}  // namespace tran
