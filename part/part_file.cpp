/*
 * Turns the TOML text of a part into a PartProblem, stopping at the first thing it refuses with a
 * PartError that gives the place where one is known. The lines are read from input through
 * sections to output, since a line without its own outer diameter takes that of the line before
 * it. Each line ends up with both an impedance and, where it has a bore, an inner diameter,
 * whichever of the two the file gave. The search controls and the junction check come after the
 * lines, because both work on the finished list. Without toml++ the text reader only throws, while
 * the file reader and the field model test are built either way.
 */
#include "part/part_file.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>

#include "base/number_text.h"
#include "part/connectors.h"
#include "part/materials.h"

#if TRAN_HAVE_TOML
#include <toml++/toml.h>
#endif

namespace tran {

// TRAN_HAVE_TOML has to be defined as a number, 0 included: the #if lines would take an undefined
// macro as 0, but this expression would not compile.
bool part_files_supported() { return TRAN_HAVE_TOML != 0; }

namespace {

// The most of a part file read: a part is a few hundred bytes.
constexpr std::size_t kMaxPartBytes = std::size_t{1} << 20;

}  // namespace

#if TRAN_HAVE_TOML

namespace {

// The search's controls where the part gives none: 7 stages of 5 batches of
// 20 trials.
constexpr real kDefaultH1 = 0.1f, kDefaultRED = 0.5f, kDefaultEPS = 0.001f;
constexpr std::int32_t kDefaultLIM = 20, kDefaultLIM1 = 5;

using Known = std::initializer_list<std::string_view>;

// Counts the single-character insertions, deletions and replacements that turn `a` into `b`,
// keeping one row of the usual table. "outr" against "outer" gives 1, "lenght" against "length"
// gives 2, as a swap of neighbours costs two replacements.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` holds the previous row's value at j - 1, which row[j - 1] has already lost by the
    // time it is needed; `above` saves row[j] for the next step in the same way.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t same = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + same});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The comparison is strict, so on a tie the name listed first wins: "lim2" is one edit from both
// "lim" and "lim1", and [search] lists "lim" first. An empty list would give an empty text.
std::string nearest(std::string_view key, Known known) {
  std::string_view best;
  std::size_t distance = std::numeric_limits<std::size_t>::max();
  for (const std::string_view k : known) {
    if (const std::size_t d = edit_distance(key, k); d < distance) {
      distance = d;
      best = k;
    }
  }
  return std::string(best);
}

// Reads one part text and says where what it dislikes stands.
class PartReader {
 public:
  PartReader(std::string name, ModelKind kind) : name_(std::move(name)), kind_(kind) {}

  PartProblem read(std::string_view text);

 private:
  // For a node still at hand. Being [[noreturn]], the fail() overloads let callers use a pointer
  // or optional right after the test that refuses its absence.
  [[noreturn]] void fail(const toml::source_region& at, const std::string& message) const {
    throw PartError(name_ + ":" + std::to_string(at.begin.line) + ":" +
                    std::to_string(at.begin.column) + ": " + message);
  }
  // For what has no place to point at, such as a table that is absent from the file.
  [[noreturn]] void fail(const std::string& message) const {
    throw PartError(name_ + ": " + message);
  }
  // For checks made on the finished lines, which carry only the place of their table and no TOML
  // node.
  [[noreturn]] void fail(const PartPlace& at, const std::string& message) const {
    throw PartError(name_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                    message);
  }
  // Each junction keeps an annulus between the conductors: neither line's
  // pin as wide as the other's bore (the pin would butt against the step).
  void check_junctions(const std::vector<PartLine>& lines) const {
    // Needs the inner diameters that line() derives, so it runs once all lines are read. It
    // compares the wider pin with the narrower bore: 16 / 8 mm beside 7 / 3 mm has pin 8 and bore
    // 7 and is refused, while 7 / 3 beside 3.5 / 1.5 has pin 3 and bore 3.5 and passes.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const PartLine &a = lines[i - 1], &b = lines[i];
      // An outer diameter of 0 means no bore, so there are no diameters to compare.
      if (a.outer == 0 || b.outer == 0) continue;
      const PartLine& pin = a.inner >= b.inner ? a : b;
      const PartLine& bore = a.outer <= b.outer ? a : b;
      if (pin.inner < bore.outer) continue;
      // The message stands at the later line of the pair, whichever of the two has the wider pin.
      fail(b.at, "between " + a.name + " and " + b.name + " the inner " + shortest_text(pin.inner) +
                     " mm of " + pin.name + " >= the outer " + shortest_text(bore.outer) +
                     " mm of " + bore.name + ": no annulus between the conductors");
    }
  }
  static PartPlace place(const toml::node& node) {
    return {node.source().begin.line, node.source().begin.column};
  }

  void check_keys(const toml::table& table, Known known, const std::string& where) const;
  const toml::table* table_of(const toml::table& parent, std::string_view key) const;
  double number(const toml::node& node, const std::string& what) const;
  std::optional<double> number_at(const toml::table& t, std::string_view key,
                                  const std::string& where) const;
  std::int32_t count(const toml::node& node, const std::string& what) const;
  field::LineFilling filling(const toml::node& node, const std::string& where,
                             std::string& material) const;
  // Line `where` of its table `t`, after the line `before` (none for the
  // input); its impedance (ohm) and, for a section, its length (mm).
  PartLine line(const toml::table& t, const std::string& where, bool section,
                const PartLine* before, double& impedance, double& length) const;
  void connector_line(const toml::table& t, const toml::node& connector, PartLine& l) const;
  // The line's own keys; its impedance when it gives one, else 0.
  double own_line(const toml::table& t, const PartLine* before, PartLine& l) const;
  // A section's length (returned) and what is free.
  double section_keys(const toml::table& t, PartLine& l) const;
  void read_band(const toml::table& root, PartProblem& part) const;
  void read_search(const toml::table& root, PartProblem& part) const;

  std::string name_;
  // Used by line() alone, to choose the ohms per neper that tie impedance to diameters.
  ModelKind kind_;
};

// Refuses a table at its first key outside `known`, so a misspelt key cannot quietly leave a
// default in force. A key added to the format has to be added to the list passed here as well as
// read.
void PartReader::check_keys(const toml::table& table, Known known, const std::string& where) const {
  for (const auto& [key, value] : table) {
    if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
    const toml::source_region& at = key.source().begin.line != 0 ? key.source() : value.source();
    fail(at, "unknown key '" + std::string(key.str()) + "' in " + where + " (nearest known: '" +
                 nearest(key.str(), known) + "')");
  }
}

// Null means the key is absent, which the caller judges: [search] may be missing, while [band],
// [input] and [output] may not. A key of another type is refused here.
const toml::table* PartReader::table_of(const toml::table& parent, std::string_view key) const {
  const toml::node* node = parent.get(key);
  if (node == nullptr) return nullptr;
  if (!node->is_table()) fail(node->source(), "[" + std::string(key) + "] must be a table");
  return node->as_table();
}

// Takes TOML integers as well as floats, so `outer = 7` and `outer = 7.0` are alike. TOML can also
// write inf and nan; both are refused here, which is why the range tests of the callers need not
// consider them.
double PartReader::number(const toml::node& node, const std::string& what) const {
  double value = 0;
  if (const auto* i = node.as_integer()) {
    value = static_cast<double>(i->get());
  } else if (const auto* f = node.as_floating_point()) {
    value = f->get();
  } else {
    fail(node.source(), what + " must be a number");
  }
  // Every value is kept in single precision.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
    fail(node.source(), what + " must be a finite number within the single range");
  }
  return value;
}

// Keeps an absent key apart from a given 0, which matters for `outer`, where 0 means no bore and
// absence means the bore of the line before.
std::optional<double> PartReader::number_at(const toml::table& t, std::string_view key,
                                            const std::string& where) const {
  const toml::node* node = t.get(key);
  if (node == nullptr) return std::nullopt;
  return number(*node, where + ": " + std::string(key));
}

// Only a TOML integer will do, so 20.0 is refused. The range is tested on the 64-bit value, before
// the cast could cut it.
std::int32_t PartReader::count(const toml::node& node, const std::string& what) const {
  const auto* i = node.as_integer();
  if (i == nullptr || i->get() < std::numeric_limits<std::int32_t>::min() ||
      i->get() > std::numeric_limits<std::int32_t>::max()) {
    fail(node.source(), what + " must be a whole number");
  }
  return static_cast<std::int32_t>(i->get());
}

// Either a known material's name or a table of its own values. The table must give the
// permittivity, at least 1; the loss tangent is 0 when left out and may not be negative.
field::LineFilling PartReader::filling(const toml::node& node, const std::string& where,
                                       std::string& material) const {
  if (const auto* name = node.as_string()) {
    const auto found = find_material(name->get());
    if (!found) {
      fail(node.source(),
           where + ": unknown material '" + name->get() + "' (known: " + material_names() + ")");
    }
    material = found->name;
    return found->filling;
  }
  const toml::table* t = node.as_table();
  if (t == nullptr) {
    fail(node.source(),
         where + ": material must be a name or { permittivity = ER, loss_tangent = TAN }");
  }
  check_keys(*t, {"permittivity", "loss_tangent"}, where + "'s material");
  field::LineFilling f;
  const auto er = number_at(*t, "permittivity", where + ": material");
  if (!er) fail(node.source(), where + ": material needs its permittivity");
  if (*er < 1) fail(node.source(), where + ": a permittivity below 1");
  f.permittivity = *er;
  f.loss_tangent = number_at(*t, "loss_tangent", where + ": material").value_or(0);
  if (f.loss_tangent < 0) fail(node.source(), where + ": a loss tangent below 0");
  // The caller preset this to "air"; clearing it marks a filling without a name, which
  // needs_field_model() then calls "a dielectric".
  material.clear();
  return f;
}

// Fills in the two diameters only; line() works out the impedance from them afterwards. The
// filling is left as PartLine starts it.
void PartReader::connector_line(const toml::table& t, const toml::node& c, PartLine& l) const {
  const std::string& where = l.name;
  const auto* name = c.as_string();
  if (name == nullptr) fail(c.source(), where + ": connector must be a name");
  const auto preset = find_connector(name->get());
  if (!preset) {
    fail(c.source(),
         where + ": unknown connector '" + name->get() + "' (known: " + connector_names() + ")");
  }
  // own_line() does not run for a connector, so these keys would have no effect if they were let
  // through.
  for (const char* key : {"inner", "impedance", "outer", "material"}) {
    if (t.contains(key)) {
      fail(t.get(key)->source(),
           where + ": a connector gives its diameters and air; " + key + " goes without it");
    }
  }
  l.connector = preset->name;
  l.inner = preset->inner;
  l.outer = preset->outer;
}

// Settles the bore first, then takes exactly one of inner and impedance. With an impedance,
// l.inner stays 0 and line() derives it; with an inner diameter, the 0 returned is a placeholder
// that line() replaces.
double PartReader::own_line(const toml::table& t, const PartLine* before, PartLine& l) const {
  const std::string& where = l.name;
  if (const toml::node* m = t.get("material")) l.filling = filling(*m, where, l.material);
  const auto outer = number_at(t, "outer", where);
  // An explicit 0 counts as given and does not fall back to the line before; only the input,
  // having no such line, must state it.
  if (outer) {
    l.outer = *outer;
  } else if (before != nullptr) {
    l.outer = before->outer;
  } else {
    fail(t.source(), where + ": give a connector, or outer with inner or impedance");
  }
  if (l.outer < 0) fail(t.get("outer")->source(), where + ": an outer diameter below 0");
  const auto inner = number_at(t, "inner", where);
  const auto z = number_at(t, "impedance", where);
  if (inner && z) fail(t.get("impedance")->source(), where + ": give inner or impedance, not both");
  if (!inner && !z) fail(t.source(), where + ": give its inner diameter or its impedance");
  if (z) {
    if (!(*z > 0)) fail(t.get("impedance")->source(), where + ": an impedance of 0 or less");
    return *z;
  }
  // "inner" is sure to be in the table here, since the tests above leave it as the only one given.
  const toml::source_region& at = t.get("inner")->source();
  // Tested ahead of inner >= outer, which would also catch a bore of 0 but with a less helpful
  // message.
  if (l.outer == 0) fail(at, where + ": an inner diameter needs an outer one");
  if (!(*inner > 0)) fail(at, where + ": an inner diameter of 0 or less");
  if (*inner >= l.outer) {
    fail(at, where + ": inner " + shortest_text(*inner) + " mm >= outer " + shortest_text(l.outer) +
                 " mm");
  }
  l.inner = *inner;
  return 0;
}

// The length is required, though 0 is allowed. The names in `free` only set flags here:
// read_search() turns those for length and inner into masks, and read() hands the one for outer to
// the geometry.
double PartReader::section_keys(const toml::table& t, PartLine& l) const {
  const std::string& where = l.name;
  const auto length = number_at(t, "length", where);
  if (!length) fail(t.source(), where + ": give its length");
  if (*length < 0) fail(t.get("length")->source(), where + ": a length below 0");
  const toml::node* free = t.get("free");
  if (free == nullptr) return *length;
  const auto* list = free->as_array();
  if (list == nullptr) fail(free->source(), where + ": free must be a list of names");
  for (const toml::node& item : *list) {
    const auto* name = item.as_string();
    // An entry that is not a string becomes an empty text, so it matches none of the names and
    // fails below without a nearest-name hint.
    const std::string text = name != nullptr ? name->get() : std::string();
    if (text == "length") {
      l.free_length = true;
    } else if (text == "inner") {
      l.free_inner = true;
    } else if (text == "outer") {
      l.free_outer = true;
    } else {
      fail(item.source(),
           where + ": free names length, inner or outer" +
               (name != nullptr
                    ? " (nearest known: '" + nearest(text, {"length", "inner", "outer"}) + "')"
                    : std::string()));
    }
  }
  return *length;
}

// Builds one line complete in both descriptions. `length` is written for a section only, so for
// the input and the output the caller's variable keeps its old value.
PartLine PartReader::line(const toml::table& t, const std::string& where, bool section,
                          const PartLine* before, double& impedance, double& length) const {
  if (section) {
    check_keys(t, {"length", "inner", "impedance", "outer", "material", "free"}, where);
  } else {
    check_keys(t, {"connector", "inner", "impedance", "outer", "material"}, where);
  }
  PartLine l;
  // Set before the calls below, which take the name for their messages from l.name.
  l.name = where;
  l.material = "air";
  l.at = place(t);
  impedance = 0;
  if (const toml::node* c = t.get("connector")) {
    connector_line(t, *c, l);
  } else {
    impedance = own_line(t, before, l);
  }
  // Compares with the neighbour only, but as each line after the input passes here, the whole part
  // either has bores or has none.
  if (before != nullptr && (before->outer == 0) != (l.outer == 0)) {
    fail(t.source(), where + ": a part without a bore (outer = 0) has none anywhere");
  }
  // The impedance of a line given by its diameters is the model's; the inner
  // diameter of a line given by its impedance follows from it.
  const double per_neper = air_line_ohms_per_neper(kind_) / std::sqrt(l.filling.permittivity);
  // The test on l.inner tells which of the two was given. Without a bore neither branch runs: the
  // impedance stays as read and the inner diameter stays 0.
  if (l.inner > 0) {
    impedance = per_neper * std::log(l.outer / l.inner);
  } else if (l.outer > 0) {
    l.inner = l.outer * std::exp(-impedance / per_neper);
  }
  if (section) length = section_keys(t, l);
  return l;
}

// Both `from` and `to` are required, but the list of frequencies is optional.
void PartReader::read_band(const toml::table& root, PartProblem& part) const {
  const toml::table* band = table_of(root, "band");
  if (band == nullptr) fail("no [band]: give from, to and frequencies (MHz)");
  check_keys(*band, {"from", "to", "frequencies"}, "[band]");
  part.band_at = place(*band);
  const auto from = number_at(*band, "from", "[band]");
  const auto to = number_at(*band, "to", "[band]");
  if (!from || !to) fail(band->source(), "[band] needs from and to (MHz)");
  part.problem.lines.FMIN = static_cast<real>(*from);
  part.problem.lines.FMAX = static_cast<real>(*to);
  DriverData& report = part.problem.report;
  // Stands as the first frequency unless a list with at least one entry overwrites it.
  report.F(1) = 1e-05f;
  if (const toml::node* list = band->get("frequencies")) {
    const auto* array = list->as_array();
    if (array == nullptr) fail(list->source(), "[band]: frequencies must be a list (MHz)");
    // Checked before the copy, which would otherwise write past the end of F.
    if (array->size() > static_cast<std::size_t>(kMaxFrequencies)) {
      fail(list->source(), "[band]: more than " + std::to_string(kMaxFrequencies) + " frequencies");
    }
    report.NEF = static_cast<std::int32_t>(array->size());
    for (std::size_t k = 0; k < array->size(); ++k) {
      // F counts from 1, the TOML array from 0.
      report.F(static_cast<int>(k) + 1) =
          static_cast<real>(number(*array->get(k), "[band]: a frequency"));
    }
  }
}

// Needs part.lines and IMAX in place, as it starts from the sections' free flags. Values are laid
// down in order of weight: defaults first, then what the free flags imply, then the keys of
// [search].
void PartReader::read_search(const toml::table& root, PartProblem& part) const {
  OptBlock& c = part.problem.controls;
  Opt1Block& v = part.problem.values;
  const int imax = part.problem.IMAX;
  bool free = false;
  for (int i = 1; i <= imax; ++i) {
    const PartLine& l = part.lines[static_cast<std::size_t>(i)];
    v.MASKA(i) = l.free_length ? 1.0f : 0.0f;
    v.DMASKA(i) = l.free_inner ? 1.0f : 0.0f;
    free = free || l.free_length || l.free_inner;
  }
  // Without a [search] table the part is analysed as drawn (--design then
  // varies what is free); with one, the search varies it unless optreg says.
  c = {kDefaultH1, kDefaultRED, kDefaultEPS, kDefaultLIM, kDefaultLIM1, 0};
  const toml::table* search = table_of(root, "search");
  if (search == nullptr) return;
  // Set before the keys are read, so that an optreg in the table replaces it.
  c.OPTREG = free ? 3 : 0;
  check_keys(*search,
             {"optreg", "h1", "red", "eps", "lim", "lim1", "length_masks", "impedance_masks"},
             "[search]");
  part.search_at = place(*search);
  // Pairs each key with the control it sets; a key that is absent leaves the default alone.
  const std::pair<const char*, real*> reals[] = {{"h1", &c.H1}, {"red", &c.RED}, {"eps", &c.EPS}};
  for (const auto& [key, to] : reals) {
    if (const auto value = number_at(*search, key, "[search]")) *to = static_cast<real>(*value);
  }
  const std::pair<const char*, std::int32_t*> counts[] = {
      {"optreg", &c.OPTREG}, {"lim", &c.LIM}, {"lim1", &c.LIM1}};
  for (const auto& [key, to] : counts) {
    if (const toml::node* n = search->get(key)) *to = count(*n, std::string("[search]: ") + key);
  }
  const std::pair<const char*, RealArray10*> masks[] = {{"length_masks", &v.MASKA},
                                                        {"impedance_masks", &v.DMASKA}};
  for (const auto& [key, to] : masks) {
    const toml::node* n = search->get(key);
    if (n == nullptr) continue;
    // Both forms write the same masks, so a list would silently override the free flags set above.
    if (free)
      fail(n->source(),
           std::string("[search]: ") + key + " with free in a section: give one of them");
    const auto* array = n->as_array();
    // One entry for each section, no fewer and no more; this also keeps the loop below within the
    // array.
    if (array == nullptr || array->size() != static_cast<std::size_t>(imax)) {
      fail(n->source(),
           std::string("[search]: ") + key + " must be a list of one number per section");
    }
    for (int i = 1; i <= imax; ++i) {
      (*to)(i) = static_cast<real>(
          number(*array->get(static_cast<std::size_t>(i - 1)), std::string("[search]: ") + key));
    }
  }
}

// Reads the tables in the order their results are needed, whatever their order in the file.
// `impedance` and `length` are scratch variables that each call of line() refills, so they must be
// copied out before the next call.
PartProblem PartReader::read(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text, name_);
  } catch (const toml::parse_error& error) {
    fail(error.source(), std::string(error.description()));
  }
  check_keys(root, {"band", "input", "output", "section", "search"}, "the part");
  PartProblem part;
  part.file = name_;
  read_band(root, part);

  const toml::table* input = table_of(root, "input");
  if (input == nullptr) fail("no [input]: give its connector, or outer with inner or impedance");
  double impedance = 0, length = 0;
  part.lines.push_back(line(*input, "input", false, nullptr, impedance, length));
  Problem& p = part.problem;
  p.lines.R1 = static_cast<real>(impedance);
  p.lines.DIAM1 = static_cast<real>(part.lines[0].outer);
  std::vector<const toml::table*> sections;
  if (const toml::node* s = root.get("section")) {
    const auto* array = s->as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
      fail(s->source(), "section must be [[section]] tables");
    }
    // Checked before anything is stored, since the sections go into arrays of fixed size.
    if (array->size() > static_cast<std::size_t>(kMaxSections)) {
      fail(s->source(), "more than " + std::to_string(kMaxSections) + " sections");
    }
    for (const toml::node& n : *array) sections.push_back(n.as_table());
  }
  const int imax = static_cast<int>(sections.size());
  p.IMAX = imax;
  for (int i = 1; i <= imax; ++i) {
    // line() returns a finished value before push_back() can move the list, so the pointer to the
    // last line holds for as long as it is used.
    part.lines.push_back(line(*sections[static_cast<std::size_t>(i - 1)],
                              "section " + std::to_string(i), true, &part.lines.back(), impedance,
                              length));
    p.values.PAR(i) = static_cast<real>(length);
    p.values.DPAR(i) = static_cast<real>(impedance);
    p.lines.DIAM2(i) = static_cast<real>(part.lines.back().inner);
  }
  const toml::table* output = table_of(root, "output");
  if (output == nullptr) fail("no [output]: give its connector, or inner or impedance");
  part.lines.push_back(line(*output, "output", false, &part.lines.back(), impedance, length));
  p.lines.R2 = static_cast<real>(impedance);
  // The output's impedance is kept twice, as R2 and as the entry after the last section's; the two
  // have to agree.
  p.values.DPAR(imax + 1) = p.lines.R2;
  read_search(root, part);
  check_junctions(part.lines);

  for (std::size_t i = 0; i < part.lines.size(); ++i) {
    const PartLine& l = part.lines[i];
    LineShape& shape = part.geometry.line[i];
    if (l.outer != static_cast<double>(p.lines.DIAM1)) shape.outer = l.outer;
    shape.filling = l.filling;
    shape.free_outer = l.free_outer;
  }
  return part;
}

}  // namespace

PartProblem read_part_text(std::string_view text, const std::string& name, ModelKind kind) {
  return PartReader(name, kind).read(text);
}

#else

PartProblem read_part_text(std::string_view, const std::string& name, ModelKind) {
  throw PartError(name +
                  ": this tran was built without toml++ (libtomlplusplus-dev): no part files");
}

#endif

// Reads in blocks until a short one, which means either the end or an error; ferror() tells them
// apart. A file of exactly 1048576 bytes fills 16 blocks, reads an empty one and is accepted; one
// byte more is refused.
PartProblem read_part_file(const std::string& path, ModelKind kind) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw PartError(path + ": " + std::strerror(errno));
  std::string text;
  char buffer[65536];
  bool failed = false;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, n);
    // Stops a huge or endless input early, at most one block past the limit.
    if (text.size() > kMaxPartBytes) break;
    if (n < sizeof buffer) {
      failed = std::ferror(file) != 0;
      break;
    }
  }
  // Saved before fclose(), which may change errno.
  const int error = errno;
  std::fclose(file);
  if (failed) throw PartError(path + ": " + std::strerror(error));
  if (text.size() > kMaxPartBytes)
    throw PartError(path + ": larger than a part file can be (1 MB)");
  return read_part_text(text, path, kind);
}

// Works on the geometry that read() filled in and stops at the first line that qualifies. The
// filling is looked at before the bore, so a line with both is reported for its filling.
std::string needs_field_model(const PartProblem& part) {
  for (std::size_t i = 0; i < part.lines.size(); ++i) {
    const PartLine& l = part.lines[i];
    const LineShape& shape = part.geometry.line[i];
    if (!shape.filling.is_air()) {
      return l.name + " needs the field model: it is filled with " +
             (l.material.empty() ? "a dielectric" : l.material);
    }
    // An outer of 0 in the shape stands for the input's bore, not for a missing one.
    if (shape.outer != 0) {
      return l.name + " needs the field model: its bore is not the input's";
    }
  }
  return {};
}

}  // namespace tran
