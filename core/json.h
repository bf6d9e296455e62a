// clsJson: JSON text to the value tree (Dictionary, Collection, Variant leaves) and back.
//
// The reader is lenient (single-quoted texts, unquoted keys, optional commas) and never fails:
// unreadable text gives nothing. The writer emits no blanks; it writes null for Empty, for a
// reference that is nothing, for objects other than Dictionary and Collection, and for a number
// that is not finite, so that every document it writes is valid JSON.
#pragma once

#include <string>
#include <string_view>

#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class clsJson final : public Object {
  KVFIN_OBJECT(clsJson)

 public:
  // Containers nested deeper than this read as nothing and refuse to be written.
  static constexpr int kMaxDepth = 1000;

  // The Dictionary or Collection the text describes, or nothing.
  Ref<Object> parse(std::string_view str) const;
  // As parse, and on failure the reader's reason ("char <position> : <rest of the text>").
  Ref<Object> parse(std::string_view str, std::string& reason) const;

  // The JSON text of a value. Fails with 13 for an array whose elements are not Variants, and
  // with 28 for a container that holds itself or is nested deeper than kMaxDepth.
  std::string toString(const Variant& obj) const;
  std::string toXMLString(const Ref<class Dictionary>& obj, bool isDocNode = true, const class XmlNode* oparentnode = nullptr) const;  // core/json2xml.h
};

// Appends the JSON text of value to out (the writer behind clsJson::toString).
void WriteJson(std::string& out, const Variant& value);

}  // namespace kvfin
