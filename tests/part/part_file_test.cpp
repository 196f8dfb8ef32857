// The part file: what its keys become in the problem and the geometry, the
// impedance by each model's relation, the connector presets' figures, the
// errors with their places, and the saved part read back to the same problem.
#include "part/part_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/field/field_model.h"
#include "part/connectors.h"
#include "part/materials.h"
#include "part/saved_part.h"
#include "tests/support/test_support.h"

namespace tran {
namespace {

const std::string kBand = "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 6000, 18000]\n";

// The name p.toml is only the label that error messages start with; the part itself comes from the
// text. The kind matters because it picks the relation that turns diameters into impedances.
PartProblem read(const std::string& text, ModelKind kind = ModelKind::field) {
  return read_part_text(text, "p.toml", kind);
}

// Catches PartError alone, so an exception of another type still fails the calling test.
std::string error_of(const std::string& text) {
  try {
    read(text);
  } catch (const PartError& e) {
    return e.what();
  }
  // Matches no expected message, so a faulty text that is accepted shows up as a mismatch.
  return "(read without error)";
}

// Section 1 gives no outer and so lies under the input's 7 mm bore, while section 2 sets its own
// bore and gives an impedance instead of an inner. One part thus covers both ways of stating a
// line.
TEST(PartFile, KeysMapOntoTheProblemAndTheGeometry) {
  const PartProblem part = read(kBand +
                                "[input]\nconnector = \"N\"\n"
                                "[output]\nconnector = \"3.5mm\"\n"
                                "[[section]]\nlength = 4\ninner = 3.04\nmaterial = \"PTFE\"\n"
                                "free = [\"length\"]\n"
                                "[[section]]\nlength = 2.5\nimpedance = 50\nouter = 3.5\n"
                                "material = { permittivity = 2.5, loss_tangent = 1e-3 }\n");
  const Problem& p = part.problem;
  EXPECT_EQ(p.IMAX, 2);
  EXPECT_EQ(p.lines.FMIN, 100.0f);
  EXPECT_EQ(p.lines.FMAX, 18000.0f);
  EXPECT_EQ(p.report.NEF, 3);
  EXPECT_EQ(p.report.F(3), 18000.0f);
  EXPECT_EQ(p.lines.DIAM1, 7.0f);
  const double eta = field::kAirLineImpedancePerNeper;
  // The expected value is worked out in double and narrowed once at the end, so exact equality
  // holds only if the reader does the same. The result is close to 50 ohm.
  EXPECT_EQ(p.lines.R1, static_cast<real>(eta * std::log(7.0 / 3.04)));
  EXPECT_EQ(p.lines.R2, static_cast<real>(eta * std::log(3.50 / 1.52)));
  // The impedance after the last section's, at IMAX + 1 = 3, is the output line's.
  EXPECT_EQ(p.values.DPAR(3), p.lines.R2);
  // Section 1 under the input's bore, filled; section 2 by its impedance.
  EXPECT_EQ(p.values.DPAR(1), static_cast<real>(eta / std::sqrt(2.08) * std::log(7.0 / 3.04)));
  EXPECT_EQ(p.values.DPAR(2), 50.0f);
  // The impedance relation solved for the inner diameter: d = D exp(-Z sqrt(er) / eta), here about
  // 3.5 * 0.2675 = 0.936 mm. The tolerance of 1e-12 leaves no room for a diameter rounded to
  // single precision. Entry 0 is the input, so section 2 has index 2.
  EXPECT_NEAR(part.lines[2].inner, 3.5 * std::exp(-50 * std::sqrt(2.5) / eta), 1e-12);
  EXPECT_EQ(p.values.PAR(1), 4.0f);
  EXPECT_EQ(p.values.PAR(2), 2.5f);
  // free length: mask 1, for the design over the masks; without a [search]
  // table the part is analysed as drawn.
  EXPECT_EQ(p.values.MASKA(1), 1.0f);
  EXPECT_EQ(p.values.DMASKA(1), 0.0f);
  EXPECT_EQ(p.values.MASKA(2), 0.0f);
  EXPECT_EQ(p.controls.OPTREG, 0);
  const PartGeometry& g = part.geometry;
  // A line that keeps the input's bore stores 0 here, not 7; the bore itself is in DIAM1. A
  // nonzero outer marks a line with its own bore.
  EXPECT_EQ(g.line[0].outer, 0.0);
  EXPECT_EQ(g.line[1].outer, 0.0);
  EXPECT_EQ(g.line[1].filling.permittivity, 2.08);
  EXPECT_EQ(g.line[2].outer, 3.5);
  EXPECT_EQ(g.line[2].filling.loss_tangent, 1e-3);
  EXPECT_EQ(g.line[3].outer, 3.5);  // the output's preset bore
  EXPECT_TRUE(g.line[3].filling.is_air());
  // Either a second bore or a filling other than air would do to make the geometry not plain; this
  // part has both.
  EXPECT_FALSE(g.plain());
  EXPECT_NE(needs_field_model(part).find("section 1"), std::string::npos);
}

// Only the input gives an outer, and both the section and the output take its 7 mm. The section
// stores about 61.78 ohm under the classic relation and slightly less under the field one, so a
// part must be read with the kind it will be run with.
TEST(PartFile, AirUnderOneBoreIsPlainAndTakesEachModelsRelation) {
  const std::string text = kBand +
                           "[input]\nimpedance = 50\nouter = 7\n[output]\ninner = 2\n"
                           "[[section]]\nlength = 10\ninner = 2.5\nmaterial = \"air\"\n";
  const PartProblem field = read(text, ModelKind::field);
  const PartProblem classic = read(text, ModelKind::classic);
  EXPECT_TRUE(field.geometry.plain());
  EXPECT_TRUE(needs_field_model(classic).empty());
  EXPECT_EQ(classic.problem.values.DPAR(1), static_cast<real>(60 * std::log(7 / 2.5)));
  EXPECT_EQ(field.problem.values.DPAR(1),
            static_cast<real>(field::kAirLineImpedancePerNeper * std::log(7 / 2.5)));
  // The 2.0 keeps the division in double; 7 / 2 would be 3. The result is about 75.17 ohm.
  EXPECT_EQ(classic.problem.lines.R2, static_cast<real>(60 * std::log(7 / 2.0)));
  EXPECT_EQ(classic.problem.controls.OPTREG, 0);  // nothing free: analysed only
}

TEST(PartFile, ConnectorPresetsGiveTheirTe11CutOffs) {
  const struct {
    const char* name;
    double te11_ghz;
  } cases[] = {{"3.5mm", 38.81},  {"2.92mm", 46.49}, {"2.4mm", 56.60}, {"1.85mm", 73.43},
               {"1.0mm", 135.86}, {"7mm", 19.40},    {"N", 19.40},     {"7-16", 8.47}};
  for (const auto& c : cases) {
    const auto preset = find_connector(c.name);
    ASSERT_TRUE(preset) << c.name;
    // The cut-off comes in MHz, and 0.005 GHz is half a unit of the table's last digit. The common
    // estimate 2c / (pi (D + d)) gives about 19.01 GHz for 7 mm over 3.04 mm, too far from 19.40
    // to pass.
    EXPECT_NEAR(connector_te11_cutoff(*preset) / 1000, c.te11_ghz, 0.005) << c.name;
    EXPECT_NEAR(connector_impedance(*preset), 50, 0.5) << c.name;
  }
  for (const char* name : {"air", "PTFE", "Rexolite", "Ultem", "polyethylene", "polystyrene"}) {
    const auto m = find_material(name);
    ASSERT_TRUE(m) << name;
    EXPECT_GE(m->filling.permittivity, 1.0) << name;
    EXPECT_GE(m->filling.loss_tangent, 0.0) << name;
  }
}

struct ErrorCase {
  const char* name;
  std::string text;
  std::string error;  // the whole message
};

// Places are line and column, both counted from 1. A bad value is reported at the value, as in
// 11:9 for the 7 of "inner = 7", an unknown key at the key, and a missing entry at its table's
// head. A missing table has no place, so only the file name is left.
TEST(PartFile, ErrorsNameTheirPlaceInOneLine) {
  // Both ends are valid, so the fault each case adds is the one reported.
  const std::string ends = "[input]\nconnector = \"N\"\n[output]\nconnector = \"N\"\n";
  const ErrorCase cases[] = {
      {"syntax", kBand + "[input\n",
       "p.toml:5:7: Error while parsing table header: expected ']', saw '\\n'"},
      {"unknown key", kBand + ends + "[[section]]\nlenght = 3\ninner = 3\n",
       "p.toml:10:1: unknown key 'lenght' in section 1 (nearest known: 'length')"},
      {"unknown table", kBand + ends + "[serch]\n",
       "p.toml:9:2: unknown key 'serch' in the part (nearest known: 'search')"},
      {"inner >= outer", kBand + ends + "[[section]]\nlength = 3\ninner = 7\n",
       "p.toml:11:9: section 1: inner 7 mm >= outer 7 mm"},
      {"a pin as wide as the next bore",
       kBand + "[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n" +
           "[[section]]\nlength = 3\ninner = 4\n",
       "p.toml:7:1: between section 1 and output the inner 4 mm of section 1 >= the outer 3.5 mm "
       "of output: no annulus between the conductors"},
      {"negative length", kBand + ends + "[[section]]\nlength = -1\ninner = 3\n",
       "p.toml:10:10: section 1: a length below 0"},
      {"permittivity below 1",
       kBand + ends + "[[section]]\nlength = 1\ninner = 3\nmaterial = { permittivity = 0.5 }\n",
       "p.toml:12:12: section 1: a permittivity below 1"},
      {"unknown material",
       kBand + ends + "[[section]]\nlength = 1\ninner = 3\nmaterial = \"PFTE\"\n",
       "p.toml:12:12: section 1: unknown material 'PFTE' (known: air, PTFE, Rexolite, Ultem, "
       "polyethylene, polystyrene)"},
      {"unknown connector", kBand + "[input]\nconnector = \"SMA\"\n",
       "p.toml:6:13: input: unknown connector 'SMA' (known: N, 7mm, 3.5mm, 2.92mm, 2.4mm, "
       "1.85mm, 1.0mm, 7-16)"},
      {"connector with a diameter", kBand + "[input]\nconnector = \"N\"\nouter = 7\n",
       "p.toml:7:9: input: a connector gives its diameters and air; outer goes without it"},
      {"neither inner nor impedance", kBand + ends + "[[section]]\nlength = 1\n",
       "p.toml:9:1: section 1: give its inner diameter or its impedance"},
      {"both inner and impedance",
       kBand + ends + "[[section]]\nlength = 1\ninner = 3\nimpedance = 50\n",
       "p.toml:12:13: section 1: give inner or impedance, not both"},
      {"no band", ends, "p.toml: no [band]: give from, to and frequencies (MHz)"},
      {"a text for a number", kBand + ends + "[[section]]\nlength = \"4\"\ninner = 3\n",
       "p.toml:10:10: section 1: length must be a number"},
      {"infinite", kBand + ends + "[[section]]\nlength = inf\ninner = 3\n",
       "p.toml:10:10: section 1: length must be a finite number within the single range"},
      {"free outer misspelt",
       kBand + ends + "[[section]]\nlength = 1\ninner = 3\nfree = [\"outr\"]\n",
       "p.toml:12:9: section 1: free names length, inner or outer (nearest known: 'outer')"},
      {"ten sections",
       kBand + ends +
           [] {
             std::string s;
             for (int i = 0; i < 10; ++i) s += "[[section]]\nlength = 1\ninner = 3\n";
             return s;
           }(),
       "p.toml:9:1: more than 9 sections"},
      {"masks and free",
       kBand + ends +
           "[[section]]\nlength = 1\ninner = 3\nfree = [\"length\"]\n"
           "[search]\nlength_masks = [1]\n",
       "p.toml:14:16: [search]: length_masks with free in a section: give one of them"},
      {"a mask short",
       kBand + ends + "[[section]]\nlength = 1\ninner = 3\n[search]\nlength_masks = []\n",
       "p.toml:13:16: [search]: length_masks must be a list of one number per section"},
      {"optreg not whole", kBand + ends + "[search]\noptreg = 2.5\n",
       "p.toml:10:10: [search]: optreg must be a whole number"},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.name;
}

// The part is read under the field relation, saved, then read under both kinds, and its impedances
// must match to the bit each time. Inner diameters alone could not do that, since the two
// relations give different impedances for one diameter; the saved impedances also need enough
// digits to return the same single-precision value.
TEST(PartFile, ASavedPartReadsBackToTheSameProblem) {
  const PartProblem part = read(kBand +
                                "[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n"
                                "[[section]]\nlength = 4.1\ninner = 3.3\nmaterial = \"Rexolite\"\n"
                                "[[section]]\nlength = 0.7\ninner = 1.1\nouter = 3.5\n"
                                "[search]\noptreg = 4\nh1 = 0.15\nlim = 7\n");
  const std::string saved = saved_part_text(part.problem, part.geometry, "made by a test");
  for (const ModelKind kind : {ModelKind::classic, ModelKind::field}) {
    const PartProblem back = read(saved, kind);
    // Compares bytes, so 0 and -0 differ, and unused array entries and any padding count too. It
    // suits only types that hold their values in place; with a pointer inside, it would compare
    // addresses.
    const auto same = [](const auto& a, const auto& b) {
      return std::memcmp(&a, &b, sizeof a) == 0;
    };
    EXPECT_EQ(back.problem.IMAX, part.problem.IMAX);
    EXPECT_TRUE(same(back.problem.controls, part.problem.controls));
    EXPECT_TRUE(same(back.problem.values.PAR, part.problem.values.PAR));
    EXPECT_TRUE(same(back.problem.values.DPAR, part.problem.values.DPAR));
    EXPECT_TRUE(same(back.problem.values.MASKA, part.problem.values.MASKA));
    EXPECT_TRUE(same(back.problem.values.DMASKA, part.problem.values.DMASKA));
    EXPECT_TRUE(same(back.problem.report, part.problem.report));
    EXPECT_EQ(back.problem.lines.R1, part.problem.lines.R1);
    EXPECT_EQ(back.problem.lines.R2, part.problem.lines.R2);
    EXPECT_EQ(back.problem.lines.DIAM1, part.problem.lines.DIAM1);
    // Runs from the input at index 0 through the sections to the output. Section 1 has no bore of
    // its own and must come back with outer 0, still following the input's bore.
    for (std::size_t i = 0; i < part.lines.size(); ++i) {
      EXPECT_EQ(back.geometry.line[i].outer, part.geometry.line[i].outer) << i;
      EXPECT_EQ(back.geometry.line[i].filling.permittivity,
                part.geometry.line[i].filling.permittivity)
          << i;
    }
  }
}

}  // namespace
}  // namespace tran
