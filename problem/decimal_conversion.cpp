#include "problem/decimal_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tran {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// More significant digits than this never change the rounding to single
// precision: the midpoints between single values have at most 113
// significant digits. Digits beyond are folded into one sticky digit.
constexpr std::size_t kKeptDigits = 120;
// An exponent in the text is counted up to here, far beyond the range of
// single values and beyond any count of digits a file can hold.
constexpr long long kExponentClamp = 1000000000000LL;
// The decimal exponent handed to the conversion is limited to this; any
// value beyond it is 0 or an overflow all the same.
constexpr long long kResultExponentClamp = 100000;

struct DecimalText {
  bool negative = false;
  std::string digits;      // significant digits, no leading zeros
  bool sticky = false;     // a nonzero digit was dropped beyond kKeptDigits
  long long exponent = 0;  // value = 0.digits * 10^exponent
};

// Reads an optionally signed exponent; false if it has no digits or junk.
bool parse_exponent(std::string_view text, long long& exponent) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return false;
    if (value < kExponentClamp) value = value * 10 + (text[i] - '0');
  }
  exponent = negative ? -value : value;
  return true;
}

bool split_decimal(std::string_view text, DecimalText& d) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  bool any_digit = false;
  bool seen_point = false;
  long long point_shift = 0;  // the decimal point's place after the leading zeros
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (seen_point) return false;
      seen_point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (d.digits.empty() && c == '0') {
      if (seen_point) --point_shift;
      continue;
    }
    if (d.digits.size() < kKeptDigits) {
      d.digits.push_back(c);
    } else if (c != '0') {
      d.sticky = true;
    }
    if (!seen_point) ++point_shift;
  }
  if (!any_digit) return false;
  long long exponent = 0;
  if (i < text.size()) {
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      if (!parse_exponent(text.substr(i + 1), exponent)) return false;
    } else if (c == '+' || c == '-') {
      if (!parse_exponent(text.substr(i), exponent)) return false;
    } else {
      return false;
    }
  }
  d.exponent = std::clamp(point_shift + exponent, -kResultExponentClamp, kResultExponentClamp);
  return true;
}

}  // namespace

NumberStatus parse_real(std::string_view text, float& value) {
  DecimalText d;
  if (!split_decimal(text, d)) return NumberStatus::invalid;
  if (d.digits.empty()) {
    value = d.negative ? -0.0f : 0.0f;
    return NumberStatus::ok;
  }
  // strtof rounds correctly straight from the decimal text to single precision.
  std::string normal;
  normal.reserve(d.digits.size() + 16);
  if (d.negative) normal.push_back('-');
  normal += "0.";
  normal += d.digits;
  if (d.sticky) normal.push_back('1');
  char exponent[32];
  std::snprintf(exponent, sizeof exponent, "e%lld", d.exponent);
  normal += exponent;
  errno = 0;
  const float result = std::strtof(normal.c_str(), nullptr);
  if (std::isinf(result)) return NumberStatus::overflow;
  value = result;
  return NumberStatus::ok;
}

NumberStatus parse_integer(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return NumberStatus::invalid;
  constexpr std::int64_t kLimit = 2147483647;
  std::int64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return NumberStatus::invalid;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) {
      overflow = true;
      magnitude = kLimit + 1;
    }
  }
  if (overflow) return NumberStatus::overflow;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return NumberStatus::ok;
}

}  // namespace tran
