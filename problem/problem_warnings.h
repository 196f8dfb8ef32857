// Warnings about a problem that reads but is probably not what was meant,
// judged from the values in the problem state.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "problem/free_format_reader.h"
#include "structure/part_geometry.h"

namespace tran {

struct ProblemWarning {
  FreeFormatReader::Place at;  // of the value the warning is about
  std::string text;            // one line, without a line end
};

// Where the value of an item of the problem state stood in the file (its
// record's start when the file gave it no value), and whether it was given.
struct ItemInFile {
  FreeFormatReader::Place at;
  bool given = false;
};
using ItemSource = std::function<ItemInFile(const RecordItem& item)>;

// What the run puts in the place of the random search: the design mode uses
// none of its control values (H1, RED, EPS, LIM, LIM1).
enum class SearchKind { random, design };

// The warnings for the problem state as the file left it (before any
// optimisation), in the order of the file's items:
// - the optimiser's band FMIN..FMAX empty or reversed while OPTREG is not 0;
// - a band a hundred times or more below every listed frequency while
//   optimising (typed in GHz);
// - listed frequencies outside the band when optimising, 0 or negative, and
//   a first frequency that is not given (it stays 1e-05 MHz);
// - impedances that are not positive, and section impedances the optimiser
//   varies at or below its floor of 5 ohm;
// - control values the optimiser rejects or with which it makes no trial
//   (not under SearchKind::design);
// - nothing to optimise (no section, or mode 3 with every mask 0), and a mode
//   other than 0 to 4 (it acts as 4);
// - negative lengths, a length of 0 the optimiser varies (every trial is
//   1e-06 mm), a negative DIAM1 and a negative NEF.
// `conductivity` (S/m) is that of the run's model: above 0, a DIAM1 of 0 is
// warned of.
std::vector<ProblemWarning> problem_warnings(const ItemSource& source,
                                             SearchKind search = SearchKind::random,
                                             double conductivity = 0,
                                             const PartGeometry& geometry = {});

}  // namespace tran
