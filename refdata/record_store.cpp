/*
 * Reads and writes single JSON documents addressed by a path and an encoded id, for the managers
 * of this subsystem. A save calls ReadStoredVersion before WriteRecord, so that the document
 * carries the revision it replaces.
 */
#include "refdata/record_store.h"

#include "core/couchdb.h"
#include "core/document_key.h"
#include "core/error.h"
#include "core/json.h"
#include "core/registry.h"

namespace kvfin::refdata {

std::string RecordAddress(std::string_view path, std::string_view id) {
  std::string address = registry::serverBase();
  address += path;
  address += EncodeDocumentKey(id);
  return address;
}

void ReadStoredVersion(std::string_view path, std::string_view id, Ref<Dictionary>& stored,
                       Dictionary& doc) {
  std::string text = registry::instance<clsCouchdb>()->CouchdbQuery(RecordAddress(path, id));
  // With an empty answer, stored keeps its earlier value and doc gets no revision.
  if (text.empty()) return;
  stored = std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(text));
  if (!stored)
    raise(kObjectRequired, "object required: the stored document " + std::string(path) +
                               EncodeDocumentKey(id) + " is not a JSON object");
  // An answer without "_rev" adds nothing, so the document is then written as a new one.
  if (const Variant* rev = stored->find("_rev")) doc.Add("_rev", *rev);
}

Ref<Dictionary> ReadRecord(std::string_view path, std::string_view id) {
  std::string text = registry::instance<clsCouchdb>()->CouchdbQuery(RecordAddress(path, id));
  // Text that is not a JSON object comes back as a null Ref; callers pass the result through
  // RequireDocument to raise.
  return std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(text));
}

void WriteRecord(std::string_view path, std::string_view id, const Ref<Dictionary>& doc) {
  registry::instance<clsCouchdb>()->UpdateCouch(doc, RecordAddress(path, id));
}

const Dictionary& RequireDocument(const Ref<Dictionary>& doc, std::string_view what) {
  if (!doc) raise(kObjectRequired, "object required: " + std::string(what) + " is not a JSON object");
  return *doc;
}

}  // namespace kvfin::refdata
