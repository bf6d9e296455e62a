// A small XML document object model for the library (market-data files, the system
// configuration file, XML made from JSON). The only door to the XML parser: no other file
// includes it.
//
//   XmlDocument doc = XmlDocument::load("/etc/kavelin/sys/KavelinSys.xml");
//   XmlNode hol = doc.selectSingleNode("/KavelinSysConfig/HolPath");
//   if (hol && hol.hasAttribute("Path")) use(hol.attribute("Path"));
//
//   XmlDocument out = XmlDocument::withRoot("Data");
//   out.root().appendElement("rate").setText("4.25");
//   std::string text = out.xml();
//
// An XmlNode is a light handle into its document: copy it freely, use it only while its
// document lives. A default-constructed node is "nothing": it converts to false, reads as empty
// and cannot be changed. Element and attribute names are checked against XML's name rules
// (IsXmlName); text and attribute values are taken as UTF-8, malformed bytes becoming U+FFFD.
// Failures raise Error: 53 for a file that does not exist, 75 for one that cannot be read,
// 5 for malformed XML, an invalid XPath or an invalid name, 91 for a change through nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace kvfin {

// Whether name is an XML element or attribute name: an XML 1.0 Name that is either a plain name
// without ":" or a prefix and a local name joined by one ":".
bool IsXmlName(std::string_view name);

class XmlNode {
 public:
  XmlNode() = default;

  explicit operator bool() const noexcept { return node_ != nullptr; }
  bool isNothing() const noexcept { return node_ == nullptr; }
  bool operator==(const XmlNode& other) const noexcept { return node_ == other.node_; }

  // The element's name (empty for the document node and for nothing).
  std::string name() const;
  // All text inside the node, its descendants' included, in document order.
  std::string text() const;
  // Replaces the node's children with one text (nothing at all for empty text).
  void setText(std::string_view text);

  bool hasAttribute(std::string_view name) const;
  // The attribute's value; empty text when the node has no such attribute.
  std::string attribute(std::string_view name) const;
  // Sets (or adds, at the end) an attribute.
  void setAttribute(std::string_view name, std::string_view value);
  // Name and value of every attribute, in document order.
  std::vector<std::pair<std::string, std::string>> attributes() const;

  // Appends a new child element and returns it.
  XmlNode appendElement(std::string_view name);
  // The first child element with that name (any name when empty), or nothing.
  XmlNode child(std::string_view name = {}) const;
  // The child elements, in order.
  std::vector<XmlNode> children() const;
  XmlNode parent() const;

  // XPath selections relative to this node ("Curve/Point", "//Rate[@ccy='USD']", or absolute
  // "/YieldCurve/..."). Only element (and text) nodes are returned; attributes are read with
  // attribute(). No match gives nothing or an empty list.
  XmlNode selectSingleNode(std::string_view xpath) const;
  std::vector<XmlNode> selectNodes(std::string_view xpath) const;

  // The node and everything inside it as XML text, without line breaks or indentation
  // (indented: two blanks per level, one element per line).
  std::string xml(bool indent = false) const;

 private:
  friend class XmlDocument;
  explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
  void requireSomething(const char* operation) const;
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  // An empty document (no root element).
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads XML text. Document type declarations are skipped and entities other than XML's own
  // are not expanded, so a document can neither reach other files nor grow without bound.
  static XmlDocument parse(std::string_view text);
  // As parse, but false (and the reason) instead of the failure.
  static bool tryParse(std::string_view text, XmlDocument& out, std::string& reason);
  static XmlDocument load(const std::string& path);
  // A document whose content is one empty element of that name (blanks around it trimmed).
  static XmlDocument withRoot(std::string_view rootName);

  // The document node: the parent of the root element and the start of absolute XPaths.
  XmlNode node() const;
  // The root element, or nothing for an empty document.
  XmlNode root() const;
  XmlNode selectSingleNode(std::string_view xpath) const { return node().selectSingleNode(xpath); }
  std::vector<XmlNode> selectNodes(std::string_view xpath) const { return node().selectNodes(xpath); }

  // The whole document as XML text, without an XML declaration.
  std::string xml(bool indent = false) const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace kvfin
