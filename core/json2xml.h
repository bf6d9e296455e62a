// clsJson2XML: JSON to XML for tools that read XML. Every document made here has the root
// element "Data" with the attribute conversiontype="JasontoXML".
//
// parse converts JSON text while reading it: a member becomes an element named by its key (an
// object's members and an array's items as its children), an array item an element "ROW"
// (object), "DataArrY" (array) or "DataArryValue" (scalar); scalars become the element's text.
// toXMLString converts a Dictionary tree instead: texts and dates are written in their JSON
// form (with double quotes), Null, true and false as words, a Collection as attributes COL1,
// COL2, ... of the element that holds it; numbers and Empty are left out.
//
// In both, a key that is not an XML name (it starts with a digit, holds a blank, ...) gives no
// element, and the member with everything below it is left out without notice.
#pragma once

#include <string>
#include <string_view>

#include "core/object.h"
#include "core/value.h"
#include "core/xml.h"

namespace kvfin {

class Dictionary;

class clsJson2XML final : public Object {
  KVFIN_OBJECT(clsJson2XML)

 public:
  // The XML text of the document built from the JSON text str. Never fails: reading stops at
  // the first syntax error or at text that ends inside an object or array, and the document as
  // built so far is returned (at least the root element).
  std::string parse(std::string_view str);

  // The JSON text of obj, exactly as clsJson::toString writes it.
  std::string toString(const Variant& obj) const;

  // With isDocNode true: the XML text of a new document holding obj's members. With isDocNode
  // false: obj's members are added under *oparentnode, in that node's document, and the result
  // is that node's XML text. Fails with 424 when obj is nothing, 91 when a parent is needed and
  // not given, 28 for a Dictionary nested deeper than clsJson::kMaxDepth (or holding itself),
  // and with the conversion's failure for a Collection item that has no text (an object, Null).
  std::string toXMLString(const Ref<Dictionary>& obj, bool isDocNode = true,
                          const XmlNode* oparentnode = nullptr) const;

  // The document the last parse built, and its root element.
  const XmlDocument& document() const noexcept { return doc_; }
  XmlNode root() const noexcept { return root_; }

 private:
  XmlDocument doc_;
  XmlNode root_;
};

// A new document whose content is one empty element named rootName (blanks trimmed). An
// invalid name fails with 5.
XmlDocument NewXmlDocument(std::string_view rootName);

// Appends to parent an element named name, with text unless text is empty, and returns it;
// nothing (and no failure) when parent is nothing or the name is not an XML name.
XmlNode AddXmlElement(std::string_view name, std::string_view text, XmlNode parent);

// The conversion behind both toXMLString operations (see clsJson2XML::toXMLString).
std::string DictionaryToXml(const Ref<Dictionary>& obj, bool isDocNode, const XmlNode* oparentnode);

}  // namespace kvfin
