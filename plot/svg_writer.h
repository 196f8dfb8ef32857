// A small writer of SVG documents (plain XML): nested elements with
// attributes and text, every text and attribute value escaped.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tran {

// One attribute; numbers are written with at most two decimals.
struct Attr {
  Attr(std::string_view n, std::string_view v) : name(n), value(v) {}
  Attr(std::string_view n, const char* v) : name(n), value(v) {}
  Attr(std::string_view n, double v);
  std::string_view name;
  std::string value;
};

// `text` with the characters XML gives a meaning to (& < > " ') written as
// references; characters XML does not allow (control characters other than
// tab, line feed and carriage return) are left out.
std::string xml_escaped(std::string_view text);

// A number for a coordinate or length: at most two decimals, no trailing
// zeros, never "-0".
std::string svg_number(double v);

class SvgWriter {
 public:
  // Starts the document: the XML declaration and the root svg element of the
  // given size (px), with a view box of the same size.
  SvgWriter(double width, double height);

  // <name attrs...>; closed by the matching end().
  void begin(std::string_view name, std::initializer_list<Attr> attrs);
  void end();
  // <name attrs.../>
  void leaf(std::string_view name, std::initializer_list<Attr> attrs);
  // <name attrs...>text</name>
  void text(std::string_view name, std::initializer_list<Attr> attrs, std::string_view content);

  // Closes every open element and returns the document.
  std::string finish();

 private:
  void open_tag(std::string_view name, std::initializer_list<Attr> attrs);
  void indent();

  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace tran
