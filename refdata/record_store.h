// The document access the reference-data managers share: the address of a record under its
// database path, the read of the stored version that a save takes its "_rev" from, and the read
// of a record for a load.
#pragma once

#include <string>
#include <string_view>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin::refdata {

// Server base address + path + the id encoded as one path segment.
std::string RecordAddress(std::string_view path, std::string_view id);

// The stored version of a record before it is saved. Sets stored to the parsed answer (left as
// it is when the store answers with empty text) and, when it holds "_rev", adds that "_rev" to
// doc. Fails with 424 when the answer is not a JSON object; stored is then nothing.
void ReadStoredVersion(std::string_view path, std::string_view id, Ref<Dictionary>& stored,
                       Dictionary& doc);

// The parsed document stored under path + id: nothing when the answer is not a JSON object.
Ref<Dictionary> ReadRecord(std::string_view path, std::string_view id);

// PUTs doc to path + id; a write the store refuses raises.
void WriteRecord(std::string_view path, std::string_view id, const Ref<Dictionary>& doc);

// Fails with 424 when a record document is nothing (the answer was not a JSON object).
const Dictionary& RequireDocument(const Ref<Dictionary>& doc, std::string_view what);

}  // namespace kvfin::refdata
