// Dictionary trees to XML: toXMLString of clsJson and clsJson2XML.
#include "core/collection.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "core/json2xml.h"

namespace kvfin {

namespace {

constexpr int kOutOfStackSpace = 28;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void addMembers(const Dictionary& dict, XmlNode parent, int depth) {
  if (depth >= clsJson::kMaxDepth)
    raise(kOutOfStackSpace, "out of stack space: a Dictionary nested deeper than " +
                                std::to_string(clsJson::kMaxDepth) + " levels (or holding itself)");
  for (const Dictionary::Entry& member : dict) {
    const Variant& value = member.value;
    switch (value.type()) {
      case VarType::Null: AddXmlElement(member.key, "null", parent); break;
      case VarType::Boolean: AddXmlElement(member.key, value.toBool() ? "true" : "false", parent); break;
      case VarType::Date: AddXmlElement(member.key, quoted(FormatDate(value.toDate())), parent); break;
      case VarType::String: {
        std::string json;
        WriteJson(json, value);
        AddXmlElement(member.key, json, parent);
        break;
      }
      case VarType::Object:
        if (auto nested = value.as<Dictionary>()) {
          if (XmlNode element = AddXmlElement(member.key, {}, parent)) addMembers(*nested, element, depth + 1);
        } else if (auto items = value.as<Collection>()) {
          // Positions from 1; a later collection of the same parent overwrites an earlier one's.
          long position = 0;
          for (const Variant& item : *items) parent.setAttribute("COL" + std::to_string(++position), item.toText());
        }
        break;
      default: break;  // numbers, Empty, arrays: not written
    }
  }
}

}  // namespace

std::string DictionaryToXml(const Ref<Dictionary>& obj, bool isDocNode, const XmlNode* oparentnode) {
  if (!obj) raise(kObjectRequired, "object required: toXMLString needs a Dictionary");
  if (isDocNode) {
    XmlDocument doc = NewXmlDocument("Data");
    doc.root().setAttribute("conversiontype", "JasontoXML");
    addMembers(*obj, doc.root(), 0);
    return doc.xml();
  }
  if (!oparentnode || !*oparentnode)
    raise(kObjectNotSet, "object variable not set: toXMLString without a document needs a parent node");
  addMembers(*obj, *oparentnode, 0);
  return oparentnode->xml();
}

std::string clsJson::toXMLString(const Ref<Dictionary>& obj, bool isDocNode, const XmlNode* oparentnode) const {
  return DictionaryToXml(obj, isDocNode, oparentnode);
}

std::string clsJson2XML::toXMLString(const Ref<Dictionary>& obj, bool isDocNode, const XmlNode* oparentnode) const {
  return DictionaryToXml(obj, isDocNode, oparentnode);
}

}  // namespace kvfin
