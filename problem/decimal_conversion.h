// Conversion of the number texts of the problem file.
//
// Accepted real forms: an optional sign, digits with an optional decimal point
// (at least one digit), and an optional exponent: E or D in either case
// followed by an optionally signed integer, or a sign directly after the
// digits (1.0-3). Nothing else: no "inf", "nan", hexadecimal or bare ".".
// The value is rounded once, correctly, from the decimal text to single
// precision. Accepted integers: an optional sign followed by decimal digits,
// within -2147483647..2147483647. A value may be of any length.
#pragma once

#include <cstdint>
#include <string_view>

namespace tran {

enum class NumberStatus { ok, invalid, overflow };

NumberStatus parse_real(std::string_view text, float& value);
NumberStatus parse_integer(std::string_view text, std::int32_t& value);

}  // namespace tran
