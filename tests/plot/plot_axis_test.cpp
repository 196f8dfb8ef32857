// Axis ranges, round ticks and their labels; escaping of the SVG writer.
#include "plot/plot_axis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/svg_writer.h"
#include "tests/support/xml_tree.h"

namespace tran {
namespace {

// Pins exact numbers and strings for axis building and SVG output. The range cases call make_axis
// and compare its ends and its tick labels, which are made by passing the axis's own ticks back
// through its label method. The later tests cover the mapping to pixels and the labels of inexact
// values, then write escaped text into an SVG and parse it back to see that it returns unchanged.
std::vector<std::string> labels(const Axis& axis) {
  std::vector<std::string> out;
  for (const double t : axis.ticks) out.push_back(axis.label(t));
  return out;
}

TEST(PlotAxis, RoundTicksForDataRanges) {
  struct Case {
    double lo, hi;
    int max_ticks;
    AxisEnds ends;
    double axis_lo, axis_hi;
    std::vector<std::string> ticks;
  };
  // The tick limit decides the step: 0 to 88.6 in steps of 10 would need ten ticks up to 90, one
  // over the limit of 9, so the step is 20 and the axis ends at 100. With AxisEnds::data the ends
  // need not carry a tick: 1250 to 2750 is labelled from 1400 to 2600.
  const Case cases[] = {
      {0,
       37.3,
       9,
       AxisEnds::round_outward,
       0,
       40,
       {"0", "5", "10", "15", "20", "25", "30", "35", "40"}},
      {0, 88.6, 9, AxisEnds::round_outward, 0, 100, {"0", "20", "40", "60", "80", "100"}},
      {-3.2,
       12,
       9,
       AxisEnds::round_outward,
       -4,
       12,
       {"-4", "-2", "0", "2", "4", "6", "8", "10", "12"}},
      {0, 1, 9, AxisEnds::round_outward, 0, 1, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {0.1, 0.3, 3, AxisEnds::round_outward, 0.1, 0.3, {"0.1", "0.2", "0.3"}},
      // Frequency axes keep the swept range and put round ticks inside it.
      {1250,
       2750,
       9,
       AxisEnds::data,
       1250,
       2750,
       {"1400", "1600", "1800", "2000", "2200", "2400", "2600"}},
      {10, 18000, 9, AxisEnds::data, 10, 18000, {"5000", "10000", "15000"}},
      {999.99,
       1000.01,
       5,
       AxisEnds::data,
       999.99,
       1000.01,
       {"999.990", "999.995", "1000.000", "1000.005", "1000.010"}},
      // Beyond a million and below a thousandth: exponent form.
      {1e9, 1e10, 9, AxisEnds::data, 1e9, 1e10, {"2e9", "4e9", "6e9", "8e9", "1e10"}},
      {1e-40,
       2e-40,
       6,
       AxisEnds::data,
       1e-40,
       2e-40,
       {"1e-40", "1.2e-40", "1.4e-40", "1.6e-40", "1.8e-40", "2e-40"}},
      {0, 2.5e6, 3, AxisEnds::round_outward, 0, 4e6, {"0", "2e6", "4e6"}},
      {999999, 1000001, 3, AxisEnds::data, 999999, 1000001, {"9.99999e5", "1e6", "1.000001e6"}},
      // A single value is widened around it; nothing finite becomes 0..1.
      {50, 50, 5, AxisEnds::round_outward, 45, 55, {"45", "50", "55"}},
      {0, 1.0 / 0.0, 3, AxisEnds::round_outward, 0, 1, {"0.0", "0.5", "1.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi);
    const Axis axis = make_axis(c.lo, c.hi, c.max_ticks, c.ends);
    EXPECT_DOUBLE_EQ(axis.lo, c.axis_lo);
    EXPECT_DOUBLE_EQ(axis.hi, c.axis_hi);
    EXPECT_EQ(labels(axis), c.ticks);
    EXPECT_LE(static_cast<int>(axis.ticks.size()), c.max_ticks);
  }
}

TEST(PlotAxis, PositionsAndLabelsOfTicksJustBelowZero) {
  const Axis axis = make_axis(-1, 1, 5, AxisEnds::round_outward);
  EXPECT_DOUBLE_EQ(axis.position(-1, 100, 300), 100);
  EXPECT_DOUBLE_EQ(axis.position(0, 100, 300), 200);
  EXPECT_DOUBLE_EQ(axis.position(1, 300, 100), 100);  // a y axis runs upwards
  // Rounding can leave a tick a hair below zero; its label must not turn into "-0.0".
  EXPECT_EQ(axis.label(-1e-17), "0.0");
  const Axis tenths = make_axis(0, 1, 11, AxisEnds::round_outward);
  // In doubles 3 * 0.1 is 0.30000000000000004, so a label must be cut to the digits the step
  // needs.
  EXPECT_EQ(tenths.label(tenths.ticks[3]), "0.3");
}

TEST(SvgWriter, EscapesTextAndAttributesIntoWellFormedXml) {
  EXPECT_EQ(xml_escaped("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
  // The length is explicit and counts six bytes. XML 1.0 forbids the byte 0x01 even when escaped,
  // so it is dropped, while the tab and 0x7f are legal and stay.
  EXPECT_EQ(xml_escaped(std::string("x\x01y\tz\x7f", 6)), "xy\tz\x7f");
  EXPECT_EQ(svg_number(12.3456), "12.35");
  // Two decimals would round this to "-0"; the sign has to go as well.
  EXPECT_EQ(svg_number(-0.001), "0");
  EXPECT_EQ(svg_number(40.0), "40");

  SvgWriter svg(200, 100);
  svg.begin("g", {{"class", "a\"b<c"}});
  svg.text("text", {{"x", 1.5}}, "R1 < R2 & \xCE\xA9");
  svg.leaf("circle", {{"r", 3}});
  const testing::XmlElement root = testing::parse_xml(svg.finish());  // closes the g
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.attribute("viewBox"), "0 0 200 100");
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_EQ(root.children[0].attribute("class"), "a\"b<c");
  EXPECT_EQ(root.children[0].children[0].text, "R1 < R2 & \xCE\xA9");
  EXPECT_EQ(root.children[0].children[1].name, "circle");
}

}  // namespace
}  // namespace tran
