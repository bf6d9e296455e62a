// The JSON of a stored document as the embedded store sees it: a strict check of the text a
// PUT carries (RFC 8259, the rules a CouchDB server applies), its top-level members with their
// raw text, and the pieces of the answers the store writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvfin::store_document {

struct Member {
  std::string key;         // decoded
  std::string_view text;   // the raw "key":value text, as sent
  std::string_view value;  // the raw value text
};

// The top-level members of a JSON object, in order. False when the text is not valid JSON or
// not an object; problem then holds "invalid_json" or "Document must be a JSON object".
bool ScanObject(std::string_view text, std::vector<Member>& members, std::string& problem);

// The decoded text of a raw JSON string value; false when value is not a string.
bool DecodeString(std::string_view value, std::string& out);

// A JSON string literal of text (quotes, backslashes and control characters escaped).
std::string Quote(std::string_view text);

// 32 lower-case hexadecimal digits that change with every byte of the inputs.
std::string RevisionHash(std::string_view previous, std::string_view body);

}  // namespace kvfin::store_document
