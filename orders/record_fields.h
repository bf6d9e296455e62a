// The reading rules every record's initFromJSONDict follows: a missing key reads as empty text
// or 0, a stored number reads as its general text, stored text reads as a number or fails with
// 13, and a JSON null fails with 94. Lookups never add keys to the document being read.
#pragma once

#include <string>
#include <string_view>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin::fields {

// The member key of doc as text ("" when absent).
std::string Text(const Dictionary& doc, std::string_view key);
// The member key of doc as a double (0 when absent).
double Number(const Dictionary& doc, std::string_view key);
// The member key of doc as a Dictionary; fails with 424 when absent or not an object.
Ref<Dictionary> Object(const Dictionary& doc, std::string_view key, std::string_view what);

// Fails with 91 when a record argument or property holds nothing.
template <class T>
T& Required(const Ref<T>& object, std::string_view what);

// A parsed document answer as a Dictionary; fails with 424 when the text did not read as a
// JSON object (for example empty text, or a number the reader refuses).
Ref<Dictionary> Document(const Ref<kvfin::Object>& parsed, std::string_view address);

}  // namespace kvfin::fields

#include "core/error.h"

namespace kvfin::fields {

template <class T>
T& Required(const Ref<T>& object, std::string_view what) {
  if (!object) raise(kObjectNotSet, "object variable not set: " + std::string(what) + " is nothing");
  return *object;
}

}  // namespace kvfin::fields
