/*
 * Wraps pugixml in an owning document and light node handles. XmlDocument owns the parsed tree,
 * while XmlNode holds a raw pointer into it and rebuilds a pugixml handle in its methods, so a
 * node must not outlive its document or its own removal. Reads through nothing give empty results,
 * whereas changes first pass requireSomething. On the way in, names are checked and text is
 * repaired to valid UTF-8; parser and XPath failures leave as raised errors.
 */
#include "core/xml.h"

#include <cstdint>
#include <pugixml.hpp>

#include "core/error.h"

namespace kvfin {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kFileAccess = 75;
constexpr int kOutOfMemory = 7;

// Decodes one UTF-8 character at s[i]; false for a malformed, overlong or surrogate sequence.
bool decodeUtf8(std::string_view s, std::size_t& i, std::uint32_t& cp) {
  // Reads through unsigned char because plain char may be signed; a lead byte such as 0xC3 would
  // then be negative and pass the test for ASCII.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // The caller must ensure i is inside s. On failure i is left unchanged, but cp may already hold
  // a partial value.
  unsigned char b = byte(i);
  std::size_t length;
  std::uint32_t minimum;
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    // minimum is the smallest code point that needs this length. The bytes C0 80 decode to 0,
    // which is below 0x80, and so are refused as overlong.
    length = 2, cp = b & 0x1F, minimum = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, cp = b & 0x0F, minimum = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, cp = b & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + length > s.size()) return false;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += length;
  return true;
}

// Text as well-formed UTF-8: each malformed byte, and NUL (which XML cannot hold in any form),
// becomes U+FFFD.
std::string validUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t start = i;
    std::uint32_t cp;
    // NUL decodes without error, so it needs a test of its own.
    if (decodeUtf8(s, i, cp) && cp != 0) {
      out.append(s.substr(start, i - start));
    } else {
      out += "\xEF\xBF\xBD";
      // Resumes one byte after the start, not after the whole expected length, so valid characters
      // behind a broken lead byte survive: E2 82 41 gives two replacement characters and then "A".
      i = start + 1;
    }
  }
  return out;
}

// Leaves out ":" on purpose; IsXmlName handles the prefix separator itself.
bool isNameStart(std::uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(std::uint32_t c) {
  return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A name without ":" (the parts of a prefixed name).
bool isPlainName(std::string_view name) {
  if (name.empty()) return false;
  std::size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    std::uint32_t cp;
    // A malformed name is refused, not repaired as text is, since a replaced character would
    // silently make it a different name.
    if (!decodeUtf8(name, i, cp)) return false;
    // Digits, "-" and "." may not come first: "a1" is a name and "1a" is not.
    if (first ? !isNameStart(cp) : !isNameChar(cp)) return false;
    first = false;
  }
  return true;
}

void requireName(std::string_view name, const char* what) {
  if (!IsXmlName(name))
    raise(kInvalidArgument, std::string("invalid XML ") + what + " name '" + std::string(name.substr(0, 64)) + "'");
}

// pugixml may hand over its output in several pieces, so each write appends.
struct StringWriter final : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

unsigned int formatFlags(bool indent) {
  return (indent ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration;
}

// Comments and processing instructions add nothing: an element holding "x", a child element with
// "y", and "z" gives "xyz". The recursion goes as deep as the elements are nested.
void appendText(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      out += c.value();
    else if (c.type() == pugi::node_element)
      appendText(c, out);
  }
}

// Turns pugixml's exception for a bad expression into the library's own error. The copy into a
// string supplies the terminating NUL that a string_view need not have.
pugi::xpath_query compile(std::string_view xpath) {
  try {
    return pugi::xpath_query(std::string(xpath).c_str());
  } catch (const pugi::xpath_exception& e) {
    raise(kInvalidArgument, "invalid XPath '" + std::string(xpath.substr(0, 128)) + "': " + e.what());
  }
}

}  // namespace

bool IsXmlName(std::string_view name) {
  std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return isPlainName(name);
  // The second part may not contain another ":", so "a:b" passes while "a:b:c", ":a" and "a:"
  // fail.
  return isPlainName(name.substr(0, colon)) && isPlainName(name.substr(colon + 1));
}

// --- XmlNode ---

void XmlNode::requireSomething(const char* operation) const {
  if (!node_) raise(kObjectNotSet, std::string("object variable not set: ") + operation + " on an XML node that is nothing");
}

std::string XmlNode::name() const { return pugi::xml_node(node_).name(); }

std::string XmlNode::text() const {
  std::string out;
  pugi::xml_node node(node_);
  // A text node carries its own value and has no children, so appendText would find nothing in it.
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
  appendText(node, out);
  return out;
}

// Removes all children, elements included, so any XmlNode that pointed to one of them must not be
// used afterwards.
void XmlNode::setText(std::string_view text) {
  requireSomething("setText");
  pugi::xml_node node(node_);
  if (node.type() != pugi::node_element) raise(kInvalidArgument, "only an element holds text");
  while (node.first_child()) node.remove_child(node.first_child());
  if (!text.empty()) {
    std::string value = validUtf8(text);
    node.append_child(pugi::node_pcdata).set_value(value.c_str());
  }
}

bool XmlNode::hasAttribute(std::string_view name) const {
  return pugi::xml_node(node_).attribute(std::string(name).c_str());
}

std::string XmlNode::attribute(std::string_view name) const {
  // A missing attribute and an empty one read the same here; hasAttribute tells them apart.
  return pugi::xml_node(node_).attribute(std::string(name).c_str()).value();
}

void XmlNode::setAttribute(std::string_view name, std::string_view value) {
  requireSomething("setAttribute");
  requireName(name, "attribute");
  pugi::xml_node node(node_);
  if (node.type() != pugi::node_element) raise(kInvalidArgument, "only an element holds attributes");
  std::string key(name);
  // Looks for an existing attribute first, because XML forbids two with the same name in one
  // element. One that is found keeps its place and only changes its value.
  pugi::xml_attribute attr = node.attribute(key.c_str());
  if (!attr) attr = node.append_attribute(key.c_str());
  attr.set_value(validUtf8(value).c_str());
}

std::vector<std::pair<std::string, std::string>> XmlNode::attributes() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) out.emplace_back(a.name(), a.value());
  return out;
}

XmlNode XmlNode::appendElement(std::string_view name) {
  requireSomething("appendElement");
  requireName(name, "element");
  pugi::xml_node node(node_);
  // The document node may also hold nodes that are not elements, so only an element child counts
  // as the root already there.
  if (node.type() == pugi::node_document && node.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }))
    raise(kInvalidArgument, "a document holds only one root element");
  if (node.type() != pugi::node_element && node.type() != pugi::node_document)
    raise(kInvalidArgument, "only an element or a document holds elements");
  // The node is created only after all checks have passed, so a refused call leaves the tree
  // unchanged.
  pugi::xml_node created = node.append_child(pugi::node_element);
  created.set_name(std::string(name).c_str());
  return XmlNode(created.internal_object());
}

XmlNode XmlNode::child(std::string_view name) const {
  pugi::xml_node node(node_);
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && (name.empty() || name == c.name())) return XmlNode(c.internal_object());
  return XmlNode();
}

// The list is a snapshot: elements appended later are not in it, though the handles still refer to
// the live tree.
std::vector<XmlNode> XmlNode::children() const {
  std::vector<XmlNode> out;
  for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) out.push_back(XmlNode(c.internal_object()));
  return out;
}

// The parent of the root element is the document node, and the parent of the document node is
// nothing.
XmlNode XmlNode::parent() const { return XmlNode(pugi::xml_node(node_).parent().internal_object()); }

XmlNode XmlNode::selectSingleNode(std::string_view xpath) const {
  // Compiled before the test for nothing, so an invalid XPath raises even when there is no node to
  // search.
  pugi::xpath_query query = compile(xpath);
  if (!node_) return XmlNode();
  try {
    for (const pugi::xpath_node& hit : pugi::xml_node(node_).select_nodes(query))
      if (hit.node()) return XmlNode(hit.node().internal_object());
  } catch (const pugi::xpath_exception& e) {
    // An expression can compile and still not give nodes: "count(//Rate)" yields a number, and
    // pugixml throws only when it is evaluated as a selection.
    raise(kInvalidArgument, "XPath '" + std::string(xpath.substr(0, 128)) + "' does not select nodes: " + e.what());
  }
  return XmlNode();
}

std::vector<XmlNode> XmlNode::selectNodes(std::string_view xpath) const {
  pugi::xpath_query query = compile(xpath);
  std::vector<XmlNode> out;
  if (!node_) return out;
  try {
    // Attribute hits have no node of their own and are skipped, so "//@ccy" gives an empty list.
    for (const pugi::xpath_node& hit : pugi::xml_node(node_).select_nodes(query))
      if (hit.node()) out.push_back(XmlNode(hit.node().internal_object()));
  } catch (const pugi::xpath_exception& e) {
    raise(kInvalidArgument, "XPath '" + std::string(xpath.substr(0, 128)) + "' does not select nodes: " + e.what());
  }
  return out;
}

std::string XmlNode::xml(bool indent) const {
  if (!node_) return {};
  StringWriter writer;
  pugi::xml_node(node_).print(writer, "  ", formatFlags(indent));
  // The explicit move avoids a copy, since returning a member of a local object does not move it
  // by itself.
  return std::move(writer.out);
}

// --- XmlDocument ---

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defined here because the header only declares pugi::xml_document, and unique_ptr needs the
// complete type to delete it.
XmlDocument::~XmlDocument() = default;
// Only the pointer changes hands, so the tree keeps its address and existing nodes stay valid
// under the new owner. Move assignment also destroys the target's former tree, and nodes into that
// one become invalid.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// Parses into a local document, so out keeps its old content on failure; reason is written only
// then.
bool XmlDocument::tryParse(std::string_view text, XmlDocument& out, std::string& reason) {
  XmlDocument doc;
  // load_buffer copies the text, so the caller's buffer may go away afterwards. With
  // parse_default, comments, processing instructions and text made only of white space are dropped
  // and do not come back from xml().
  pugi::xml_parse_result result = doc.doc_->load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!result) {
    reason = "malformed XML at offset " + std::to_string(result.offset) + ": " + result.description();
    return false;
  }
  out = std::move(doc);
  return true;
}

XmlDocument XmlDocument::parse(std::string_view text) {
  XmlDocument doc;
  std::string reason;
  if (!tryParse(text, doc, reason)) raise(kInvalidArgument, reason);
  return doc;
}

XmlDocument XmlDocument::load(const std::string& path) {
  XmlDocument doc;
  pugi::xml_parse_result result = doc.doc_->load_file(path.c_str(), pugi::parse_default);
  switch (result.status) {
    case pugi::status_ok: return doc;
    case pugi::status_file_not_found: raise(kFileNotFound, "file not found: " + path);
    case pugi::status_io_error: raise(kFileAccess, "cannot read the file " + path);
    case pugi::status_out_of_memory: raise(kOutOfMemory, "out of memory reading " + path);
    default:
      raise(kInvalidArgument, "malformed XML in " + path + " at offset " + std::to_string(result.offset) + ": " +
                                  result.description());
  }
}

XmlDocument XmlDocument::withRoot(std::string_view rootName) {
  std::string_view name = rootName;
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  XmlDocument doc;
  // Name checking happens in appendElement, so a name that is blank after trimming, or has a blank
  // inside, raises an error here.
  doc.node().appendElement(name);
  return doc;
}

// A moved-from document reads as an empty one.
XmlNode XmlDocument::node() const { return doc_ ? XmlNode(doc_->internal_object()) : XmlNode(); }

XmlNode XmlDocument::root() const {
  return doc_ ? XmlNode(doc_->document_element().internal_object()) : XmlNode();
}

std::string XmlDocument::xml(bool indent) const {
  if (!doc_) return {};
  StringWriter writer;
  doc_->save(writer, "  ", formatFlags(indent));
  return std::move(writer.out);
}

}  // namespace kvfin
