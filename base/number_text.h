// Numbers as text for the outputs beyond the report.
#pragma once

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace tran {

// The shortest text that reads back to the same value (single or double).
template <typename T>
std::string shortest_text(T v) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

// `text`, a number printf wrote, without the minus of a value that rounded to
// zero: "-0.00" reads "0.00", "-0" reads "0"; any other text as it is.
inline std::string without_negative_zero(std::string text) {
  if (!text.empty() && text.front() == '-' &&
      text.find_first_not_of("0.", 1) == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

// printf's text for `pattern` and its arguments, of any length.
std::string format_text(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

inline std::string format_text(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, pattern, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, again);
  va_end(again);
  return text;
}

}  // namespace tran
