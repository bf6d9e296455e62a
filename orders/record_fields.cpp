/*
 * Reads members of parsed JSON documents with one set of rules for absent keys and failed
 * conversions. The text and number readers look a key up, fall back to a default when it is
 * absent, and name the key when the conversion raises; the object readers have no default and
 * raise instead.
 */
#include "orders/record_fields.h"

namespace kvfin::fields {

namespace {
// Prefixes a conversion failure with the key it happened at, keeping its number.
[[noreturn]] void rethrowAt(const Error& e, std::string_view key) {
  raise(e.number(), "member \"" + std::string(key) + "\": " + e.description());
}
}  // namespace

std::string Text(const Dictionary& doc, std::string_view key) {
  const Variant* value = doc.find(key);
  if (!value) return std::string();
  try {
    return value->toText();
  } catch (const Error& e) {
    rethrowAt(e, key);
  }
}

double Number(const Dictionary& doc, std::string_view key) {
  const Variant* value = doc.find(key);
  if (!value) return 0;
  try {
    return value->toDouble();
  } catch (const Error& e) {
    rethrowAt(e, key);
  }
}

Ref<Dictionary> Object(const Dictionary& doc, std::string_view key, std::string_view what) {
  const Variant* value = doc.find(key);
  // An absent key and a member of another type both end as a null Ref, so they share one failure.
  Ref<Dictionary> dict = value ? value->as<Dictionary>() : Ref<Dictionary>();
  if (!dict)
    raise(kObjectRequired, "object required: " + std::string(what) + " has no JSON object under \"" +
                               std::string(key) + "\"");
  return dict;
}

// The parameter is spelled kvfin::Object because plain Object names the function above in this
// namespace.
Ref<Dictionary> Document(const Ref<kvfin::Object>& parsed, std::string_view address) {
  Ref<Dictionary> doc = std::dynamic_pointer_cast<Dictionary>(parsed);
  if (!doc)
    raise(kObjectRequired,
          "object required: the answer for " + std::string(address) + " is not a JSON object");
  return doc;
}

}  // namespace kvfin::fields
