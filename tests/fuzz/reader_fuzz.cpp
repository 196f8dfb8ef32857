// libFuzzer target for the reading of "tran.dat".
//
// Any byte string is a possible problem file. Reading it must end in one of
// two ways: the problem state is filled, or the reader gives up with its file
// error (READ) or the rejection of a count it has no room for. A crash, a
// sanitizer report, any other exception, or a filled state that breaks what
// the reader promises is a finding and aborts the run.
//
// Besides the single read, every input is checked against two rewrites that
// must not change anything:
//  - the same text followed by a line end and any further text: nothing after
//    the last record is read;
//  - for a text without CR, every LF turned into CR LF: both line ends are
//    the same to the reader.
//
// The same bytes as a part file (--part), under either model: the reading
// ends with its part or a PartError, and a part read is within the arrays
// and, saved (--save-part), reads back to the same problem.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/same_bits.h"
#include "io/file_fault.h"
#include "io/input_rejected.h"
#include "part/part_file.h"
#include "part/saved_part.h"
#include "problem/problem_file.h"
#include "structure/problem_state.h"

namespace {

using namespace tran;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "reader_fuzz: %s\n", what);
  std::abort();
}

// Everything a read can change, byte for byte.
struct Snapshot {
  unsigned char commqq[sizeof(CommqqBlock)];
  unsigned char opt[sizeof(OptBlock)];
  unsigned char opt1[sizeof(Opt1Block)];
  unsigned char clf[sizeof(ClfBlock)];
  unsigned char driver[sizeof(DriverData)];

  bool operator==(const Snapshot& other) const {
    return std::memcmp(this, &other, sizeof(Snapshot)) == 0;
  }
};

Snapshot take_snapshot() {
  Snapshot s;
  std::memcpy(s.commqq, &COMMQQ, sizeof s.commqq);
  std::memcpy(s.opt, &OPT, sizeof s.opt);
  std::memcpy(s.opt1, &OPT1, sizeof s.opt1);
  std::memcpy(s.clf, &CLF, sizeof s.clf);
  std::memcpy(s.driver, &DRIVER, sizeof s.driver);
  return s;
}

enum class Ending { filled, file_fault, rejected };

struct Outcome {
  Ending ending = Ending::filled;
  int number = 0;
  std::string reason;
  Snapshot state{};

  bool operator==(const Outcome& other) const {
    if (ending != other.ending || number != other.number || reason != other.reason) return false;
    return ending != Ending::filled || state == other.state;
  }
};

bool is_read_fault_number(int n) {
  switch (n) {
    case 6100:
    case 6101:
    case 6103:
    case 6104:
    case 6501:
    case 6502:
    case 6503:
    case 6504: return true;
    default: return false;
  }
}

// What a filled state must satisfy whatever the text was.
void check_filled_state() {
  if (!same_bits(COMMQQ.PI, 3.141592f) || COMMQQ.IM1.re != 0 || COMMQQ.IM1.im != 1) {
    finding("the constants were overwritten");
  }
  const std::int32_t imax = COMMQQ.IMAX;
  if (imax < 0 || imax > kMaxSections) finding("IMAX outside 0..9 was accepted");
  if (DRIVER.NEF > kMaxFrequencies) finding("NEF above 50 was accepted");

  auto finite = [](float x) { return std::isfinite(x); };
  const float scalars[] = {OPT.H1, OPT.RED, OPT.EPS, CLF.DIAM1, CLF.FMIN, CLF.FMAX, CLF.R1, CLF.R2};
  for (float x : scalars) {
    if (!finite(x)) finding("a real item holds inf or nan");
  }
  for (int i = 1; i <= 10; ++i) {
    const float section[] = {OPT1.PAR(i), OPT1.DPAR(i), OPT1.MASKA(i), OPT1.DMASKA(i),
                             CLF.DIAM2(i)};
    for (float x : section) {
      if (!finite(x)) finding("a section value holds inf or nan");
    }
    // Only sections 1..IMAX are read; DPAR(IMAX+1) is R2.
    if (i > imax) {
      if (OPT1.PAR(i) != 0 || OPT1.MASKA(i) != 0 || OPT1.DMASKA(i) != 0 || CLF.DIAM2(i) != 0) {
        finding("a section beyond IMAX was written");
      }
      if (i > imax + 1 && OPT1.DPAR(i) != 0) finding("DPAR beyond IMAX+1 was written");
    }
  }
  if (!same_bits(OPT1.DPAR(imax + 1), CLF.R2)) finding("DPAR(IMAX+1) is not R2");

  const std::int32_t nef = DRIVER.NEF;
  for (int k = 1; k <= kMaxFrequencies; ++k) {
    if (!finite(DRIVER.F(k))) finding("a frequency holds inf or nan");
    if (k > nef && k > 1 && DRIVER.F(k) != 0) finding("a frequency beyond NEF was written");
  }
  if (nef < 1 && !same_bits(DRIVER.F(1), 1e-05f)) finding("F(1) lost its default");
}

// Reads the text whole (piece = 0), or handed over `piece` bytes at a time.
void read_text(std::string_view text, std::size_t piece) {
  if (piece == 0) {
    read_problem_text(text);
  } else {
    read_problem_text(text, piece);
  }
}

Outcome read_once(std::string_view text, std::size_t piece = 0) {
  start_problem_state();
  Outcome outcome;
  try {
    read_text(text, piece);
    check_filled_state();
  } catch (const FileFault& fault) {
    if (fault.statement() != "READ" || !is_read_fault_number(fault.number())) {
      finding("a fault the reader does not raise");
    }
    outcome.ending = Ending::file_fault;
    outcome.number = fault.number();
    outcome.reason = fault.reason();
  } catch (const InputRejected& rejected) {
    outcome.ending = Ending::rejected;
    outcome.reason = rejected.message();
  } catch (const Fault&) {
    // Reading does no arithmetic: a floating-point or function fault here is wrong.
    finding("an arithmetic fault out of the reader");
  }
  outcome.state = take_snapshot();
  return outcome;
}

void read_as_part(std::string_view text, ModelKind kind) {
  PartProblem part;
  try {
    part = read_part_text(text, "p.toml", kind);
  } catch (const PartError&) {
    return;
  }
  const Problem& p = part.problem;
  if (p.IMAX < 0 || p.IMAX > kMaxSections || p.report.NEF < 0 || p.report.NEF > kMaxFrequencies ||
      part.lines.size() != static_cast<std::size_t>(p.IMAX) + 2) {
    finding("a part beyond the arrays");
  }
  if (!same_bits(p.values.DPAR(p.IMAX + 1), p.lines.R2)) finding("a part's DPAR(IMAX+1) is not R2");
  PartProblem back;
  try {
    back = read_part_text(saved_part_text(p, part.geometry, "fuzz"), "saved.toml", kind);
  } catch (const PartError&) {
    finding("a saved part does not read back");
  }
  if (std::memcmp(&back.problem.values.DPAR, &p.values.DPAR, sizeof p.values.DPAR) != 0 ||
      std::memcmp(&back.problem.values.PAR, &p.values.PAR, sizeof p.values.PAR) != 0 ||
      std::memcmp(&back.problem.controls, &p.controls, sizeof p.controls) != 0) {
    finding("a saved part reads back to another problem");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Read straight from libFuzzer's buffer, which has no terminator: a read one
  // byte past the end is an AddressSanitizer report.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome outcome = read_once(text);
  read_as_part(text, ModelKind::classic);
  read_as_part(text, ModelKind::field);

  if (outcome.ending == Ending::filled) {
    std::string longer(text);
    longer += '\n';
    longer.append(text);
    if (!(read_once(longer) == outcome)) finding("text after the last record changed the read");
  }

  // Read part by part, in pieces of a size the input itself picks.
  const std::size_t piece = 1 + (size == 0 ? 0 : data[0] % 17);
  if (!(read_once(text, piece) == outcome)) finding("a file read in pieces read differently");

  if (text.find('\r') == std::string_view::npos) {
    std::string crlf;
    crlf.reserve(size + size / 8 + 1);
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    if (!(read_once(crlf) == outcome)) finding("CR LF line ends read differently from LF");
  }
  return 0;
}
