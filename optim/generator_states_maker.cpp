// Build tool: writes the source of the generator's states over one period,
// stepped by the generator's own next_generator_state() from the start value
// 0.5, as exact hexadecimal literals.
//
//   generator_states_maker OUTPUT.cpp
#include <cstdio>

#include "optim/generator_table.h"
#include "optim/random_generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generator_states_maker OUTPUT.cpp\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Written by generator_states_maker: the generator's state after each draw\n"
               "// of one period from the start value 0.5.\n"
               "#include \"optim/generator_table.h\"\n\n"
               "namespace tran {\n\n"
               "alignas(4096) extern const real kGeneratorStates[GeneratorTable::kPeriod] = {\n");
  tran::real S = 0.5f;
  for (std::int64_t n = 0; n < tran::GeneratorTable::kPeriod; ++n) {
    S = tran::next_generator_state(S);
    std::fprintf(out, "%af,%s", static_cast<double>(S), n % 6 == 5 ? "\n" : " ");
  }
  std::fprintf(out, "\n};\n\n}  // namespace tran\n");
  if (S != 0.5f) {
    std::fprintf(stderr, "generator_states_maker: the state is not 0.5 after one period\n");
    return 1;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
