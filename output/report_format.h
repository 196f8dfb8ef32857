// The number texts of the report file.
#pragma once

#include <initializer_list>
#include <string>

#include "base/numeric.h"

namespace tran {

// A value of the report: 7 significant digits, rounded half up at the eighth
// digit of the value's exact decimal expansion; fixed form (25.400000) for
// 1 <= |v| < 10^7, otherwise exponent form (1.000000E-01); zero of either sign
// as 0.000000E+00.
std::string format_report_value(real v);

// One report line: a blank, then each value right-aligned in 15 characters,
// the fields separated by one blank. Without the line end.
std::string format_report_line(std::initializer_list<real> values);

}  // namespace tran
