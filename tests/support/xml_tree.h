// A small, strict reader of XML documents for the tests: it accepts only
// well-formed XML (one root, matching tags, quoted and unique attributes,
// known references) and gives the element tree.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tran::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the element's own character data, references resolved
  std::vector<XmlElement> children;

  std::string attribute(const std::string& key) const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
  // Every element of the subtree (this one included) for which `match` holds.
  std::vector<const XmlElement*> find_all(
      const std::function<bool(const XmlElement&)>& match) const {
    std::vector<const XmlElement*> found;
    visit([&](const XmlElement& e) {
      if (match(e)) found.push_back(&e);
    });
    return found;
  }
  // All character data of the subtree, in document order.
  std::string all_text() const {
    std::string s = text;
    for (const XmlElement& c : children) s += c.all_text();
    return s;
  }
  void visit(const std::function<void(const XmlElement&)>& f) const {
    f(*this);
    for (const XmlElement& c : children) c.visit(f);
  }
};

// Throws std::runtime_error naming the offset of the first fault.
XmlElement parse_xml(std::string_view document);

}  // namespace tran::testing
