// clsCouchdb: the library's one door to the document store. It reads a document's text by GET
// (with a cache-buster on every address), writes a whole document by PUT, numbers new records
// from the revision of a counter document under "fountain/", and looks up the database path
// of a configuration under "kvl_configsys/".
//
// Guarantees callers rely on:
// - a GET returns the store's answer whatever its status (a missing document reads as the
//   store's {"error":"not_found",...} document);
// - a PUT the store refuses raises: kDocumentConflict for a stale or missing "_rev" (409),
//   kStoreRefused for any other refusal; the description names the address (never its
//   credentials), the status and the store's reason;
// - a store that cannot be reached or does not answer in time raises kStoreUnavailable;
// - GetUniqueId never hands out a number another caller took, across threads and processes.
#pragma once

#include <cstdint>
#include <string>

#include "core/object.h"

namespace kvfin {

class Dictionary;
class clsJson;

class clsCouchdb final : public Object {
  KVFIN_OBJECT(clsCouchdb)

 public:
  // A public counter no operation reads or writes.
  std::int16_t unique_cnt = 0;

  // The body of a GET of query (a full address; surrounding blanks removed) followed by
  // "?@NOW=MM/dd/yy hh:mm:ss". Empty text, after the two messages, when no client can be made.
  std::string CouchdbQuery(const std::string& query);
  // The same operation under its second name.
  std::string GetCouchDBItem(const std::string& query);

  // PUTs the JSON text of recobj to the full address id, exactly as given. recobj is not
  // changed (its "_rev" is not updated). Raises when the store refuses the write.
  void UpdateCouch(const Ref<Dictionary>& recobj, const std::string& id);

  // The next identifier of the counter fountain: prefix (trimmed) + seven upper-case
  // hexadecimal digits of the counter's revision number before this call's PUT. A missing
  // counter is created by the first call, which fails with 5; numbering then starts at 1.
  // Beyond 0xFFFFFFF: 6.
  std::string GetUniqueId(const std::string& fountain, const std::string& prefix);

  // The "datafile" member of the configuration document name ("" when there is none).
  std::string GetConfigDatafile(const std::string& name);

 private:
  clsJson& json();
  Ref<clsJson> json_;
};

// Attempts GetUniqueId makes when other writers keep taking the counter before it.
inline constexpr int kUniqueIdAttempts = 100;

}  // namespace kvfin
