/*
 * Builds the document as one string in memory, appending each element as it is called for. The
 * names of the open elements form a stack: its depth sets the indentation, and end() takes the
 * closing tag's name from it, so calls must nest. Attribute values and text are escaped here, so
 * callers pass them raw; element and attribute names are written as given.
 */
#include "plot/svg_writer.h"

#include <cmath>
#include <cstdio>

#include "base/number_text.h"

namespace tran {

Attr::Attr(std::string_view n, double v) : name(n), value(svg_number(v)) {}

std::string xml_escaped(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      case '\'': s += "&apos;"; break;
      default:
        // Compared as unsigned, or the bytes of UTF-8 characters would count as negative, and be
        // dropped, where char is signed.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        s += c;
    }
  }
  return s;
}

std::string svg_number(double v) {
  if (!std::isfinite(v)) v = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A value such as -0.004 prints as -0.00 and has been trimmed to -0 by now.
  return without_negative_zero(s);
}

SvgWriter::SvgWriter(double width, double height) {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string w = svg_number(width);
  const std::string h = svg_number(height);
  begin("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                {"width", w},
                {"height", h},
                {"viewBox", "0 0 " + w + " " + h}});
}

void SvgWriter::indent() { out_.append(2 * open_.size(), ' '); }

void SvgWriter::open_tag(std::string_view name, std::initializer_list<Attr> attrs) {
  indent();
  out_ += '<';
  out_ += name;
  for (const Attr& a : attrs) {
    out_ += ' ';
    out_ += a.name;
    out_ += "=\"";
    out_ += xml_escaped(a.value);
    out_ += '"';
  }
}

void SvgWriter::begin(std::string_view name, std::initializer_list<Attr> attrs) {
  open_tag(name, attrs);
  out_ += ">\n";
  open_.emplace_back(name);
}

void SvgWriter::end() {
  if (open_.empty()) return;
  const std::string name = open_.back();
  open_.pop_back();
  // The name is popped first, so the closing tag lines up with its start tag, which was written
  // before the name was pushed.
  indent();
  out_ += "</" + name + ">\n";
}

void SvgWriter::leaf(std::string_view name, std::initializer_list<Attr> attrs) {
  open_tag(name, attrs);
  out_ += "/>\n";
}

void SvgWriter::text(std::string_view name, std::initializer_list<Attr> attrs,
                     std::string_view content) {
  open_tag(name, attrs);
  out_ += '>';
  out_ += xml_escaped(content);
  out_ += "</";
  out_ += name;
  out_ += ">\n";
}

std::string SvgWriter::finish() {
  while (!open_.empty()) end();
  return out_;
}

}  // namespace tran
