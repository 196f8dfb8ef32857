/*
 * Parses an XML document by recursive descent, with one cursor over the text shared by all the
 * steps. The document step skips the prolog, reads the root element and requires that nothing but
 * blanks and comments follow; elements recurse for their children. Each step starts at the cursor
 * and leaves it just past what it consumed, and the first failure throws with the cursor's offset,
 * so there is no backtracking or recovery.
 */
#include "tests/support/xml_tree.h"

#include <cctype>
#include <cstdint>

namespace tran::testing {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  XmlElement document() {
    if (starts("<?xml")) skip_past("?>");
    // Only blanks and comments are skipped here, so a DOCTYPE reaches element() and fails where a
    // name is expected.
    skip_misc();
    XmlElement root = element();
    skip_misc();
    if (pos_ != s_.size()) fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("XML: " + what + " at offset " + std::to_string(pos_));
  }
  // At the end of the text substr gives an empty view, so this is false without a separate bounds
  // check. It relies on the cursor never passing the size.
  bool starts(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }
  void skip_past(std::string_view t) {
    const std::size_t at = s_.find(t, pos_);
    if (at == std::string_view::npos) fail("unterminated construct");
    pos_ = at + t.size();
  }
  void skip_space() {
    while (pos_ < s_.size() && std::string_view(" \t\r\n").find(s_[pos_]) != std::string_view::npos)
      ++pos_;
  }
  void skip_misc() {
    for (;;) {
      skip_space();
      if (starts("<!--")) {
        skip_past("-->");
      } else {
        return;
      }
    }
  }
  static bool name_char(char c) {
    // The cast matters: isalnum is undefined for negative values, which bytes of 0x80 and above
    // may be as plain char.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
           c == '.';
  }
  std::string name() {
    const std::size_t start = pos_;
    if (pos_ >= s_.size() ||
        !(std::isalpha(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      fail("a name expected");
    while (pos_ < s_.size() && name_char(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }
  void expect(char c) {
    if (pos_ >= s_.size() || s_[pos_] != c) fail(std::string("'") + c + "' expected");
    ++pos_;
  }
  // Encodes one code point by its size. U+00D8 takes two bytes: 0xC0 | 3 = C3, then 0x80 | 0x18 =
  // 98.
  static void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // After '&': a reference up to ';'.
  void reference(std::string& out) {
    const std::size_t end = s_.find(';', pos_);
    // The limit of 10 characters keeps a stray '&' from pairing with a distant ';'. The longest
    // needed forms fit: "#x10FFFF" has 8.
    if (end == std::string_view::npos || end - pos_ > 10) fail("bad reference");
    const std::string_view ref = s_.substr(pos_, end - pos_);
    static const std::map<std::string_view, char> named = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    if (const auto it = named.find(ref); it != named.end()) {
      out += it->second;
    } else if (ref.size() > 1 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      const std::string digits(ref.substr(hex ? 2 : 1));
      if (digits.empty()) fail("bad character reference");
      std::size_t used = 0;
      const unsigned long c = std::stoul(digits, &used, hex ? 16 : 10);
      // stoul stops at the first character that is no digit, so "4g" would pass as 4 without this
      // comparison.
      if (used != digits.size()) fail("bad character reference");
      append_utf8(out, static_cast<std::uint32_t>(c));
    } else {
      fail("unknown reference");
    }
    pos_ = end + 1;
  }
  static void check_char(unsigned char c, const Parser& p) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') p.fail("a character XML does not allow");
  }
  std::string attribute_value() {
    if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) fail("quoted value expected");
    const char quote = s_[pos_++];
    std::string v;
    // Only the opening kind of quote ends the value; the other kind, or a quote written as a
    // reference, is ordinary content.
    while (pos_ < s_.size() && s_[pos_] != quote) {
      const char c = s_[pos_++];
      check_char(static_cast<unsigned char>(c), *this);
      if (c == '<') fail("'<' in an attribute value");
      if (c == '&') {
        reference(v);
      } else {
        v += c;
      }
    }
    expect(quote);
    return v;
  }
  XmlElement element() {
    expect('<');
    XmlElement e;
    e.name = name();
    for (;;) {
      // Remembers the cursor to tell whether any blank was skipped, so a="1"b="2" is refused while
      // blanks before '>' stay optional.
      const std::size_t before = pos_;
      skip_space();
      if (starts("/>")) {
        pos_ += 2;
        return e;
      }
      if (starts(">")) {
        ++pos_;
        break;
      }
      if (pos_ == before) fail("a blank expected before an attribute");
      const std::string key = name();
      skip_space();
      expect('=');
      skip_space();
      // emplace leaves an existing key alone and returns false, which is how a repeated attribute
      // is found.
      if (!e.attributes.emplace(key, attribute_value()).second) fail("repeated attribute " + key);
    }
    for (;;) {
      if (pos_ >= s_.size()) fail("unclosed element " + e.name);
      // The longer openings are tested before the bare '<', which would otherwise send end tags,
      // comments and CDATA into element() to fail at the name.
      if (starts("</")) {
        pos_ += 2;
        if (name() != e.name) fail("end tag does not match " + e.name);
        skip_space();
        expect('>');
        return e;
      }
      if (starts("<!--")) {
        skip_past("-->");
      } else if (starts("<![CDATA[")) {
        pos_ += 9;
        const std::size_t end = s_.find("]]>", pos_);
        if (end == std::string_view::npos) fail("unterminated CDATA");
        // CDATA is copied as it stands, so "&amp;" in it stays five characters.
        e.text += s_.substr(pos_, end - pos_);
        pos_ = end + 3;
      } else if (s_[pos_] == '<') {
        // The child keeps its own text: <a>x<b>y</b>z</a> gives "xz" for a and "y" for b.
        e.children.push_back(element());
      } else if (s_[pos_] == '&') {
        ++pos_;
        reference(e.text);
      } else {
        // The test pos_ >= 2 keeps the unsigned subtraction from wrapping.
        if (s_[pos_] == '>' && pos_ >= 2 && s_.substr(pos_ - 2, 2) == "]]") fail("']]>' in text");
        check_char(static_cast<unsigned char>(s_[pos_]), *this);
        e.text += s_[pos_++];
      }
    }
  }

  // A view, not a copy: the document must outlive the parser, while the returned tree owns its
  // strings.
  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

XmlElement parse_xml(std::string_view document) { return Parser(document).document(); }

}  // namespace tran::testing
