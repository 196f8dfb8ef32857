#include "output/report_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tran {

namespace {

// The exact decimal expansion of a single value, scientific: a single value
// has at most 112 significant digits, so 120 digits lose nothing.
struct ExactDigits {
  char digits[121];  // significant digits, NUL-terminated
  int exponent;      // value = d.ddd... * 10^exponent
};

ExactDigits exact_digits(real magnitude) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%.119e", static_cast<double>(magnitude));
  ExactDigits d{};
  int n = 0;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits[n++] = *p;
  }
  d.digits[n] = '\0';
  d.exponent = std::atoi(p + 1);
  return d;
}

// Adds one unit in the last place of a string of decimal digits; true when
// the carry runs out of the leftmost digit (999 becomes 000).
bool increment_digits(char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

}  // namespace

std::string format_report_value(real v) {
  if (v == 0) return "0.000000E+00";
  const real magnitude = std::fabs(v);
  ExactDigits d = exact_digits(magnitude);
  char sig[8];
  std::memcpy(sig, d.digits, 7);
  sig[7] = '\0';
  int exponent = d.exponent;
  if (d.digits[7] >= '5' && increment_digits(sig, 7)) {
    sig[0] = '1';
    ++exponent;
  }

  std::string text = v < 0 ? "-" : "";
  if (magnitude >= 1 && magnitude < 1e7f) {
    // All digits before the point; beyond the seventh significant digit, 0.
    const int before_point = exponent + 1;
    std::string all(sig);
    if (static_cast<int>(all.size()) < before_point + 6)
      all.append(before_point + 6 - all.size(), '0');
    text += all.substr(0, before_point);
    text += '.';
    text += all.substr(before_point, 6);
  } else {
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += sig[0];
    text += '.';
    text.append(sig + 1, 6);
    text += tail;
  }
  return text;
}

std::string format_report_line(std::initializer_list<real> values) {
  std::string line;
  for (const real v : values) {
    const std::string text = format_report_value(v);
    line += ' ';
    if (text.size() < 15) line.append(15 - text.size(), ' ');
    line += text;
  }
  return line;
}

}  // namespace tran
