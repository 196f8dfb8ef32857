/*
 * Formats single values with std::to_chars, whose end pointer bounds the string because no
 * terminating zero is written.
 */
#include "driver/number_text.h"

#include <charconv>

namespace tran {

std::string shortest_text(real value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace tran
