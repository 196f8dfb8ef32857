// Numbers as text for the outputs beyond the report.
#pragma once

#include <charconv>
#include <string>

namespace tran {

// The shortest text that reads back to the same value (single or double).
template <typename T>
std::string shortest_text(T v) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

}  // namespace tran
