// The wire under clsCouchdb. A transport carries one synchronous GET or PUT of a full document
// address and hands back the status and the body; which transport serves an address is chosen
// by its scheme: http:// and https:// go to a CouchDB-compatible server through libcurl,
// file: to the embedded store (a folder holding one SQLite file). Each thread has its own
// transports, as it has its own registry.
#pragma once

#include <string>
#include <string_view>

namespace kvfin {

struct StoreReply {
  long status = 0;   // the HTTP status, or the status the embedded store answers with
  std::string body;  // the response body, whatever the status
};

class StoreTransport {
 public:
  virtual ~StoreTransport() = default;
  // GET of a full address (a query after "?" is sent as it is; the embedded store ignores it).
  virtual StoreReply get(std::string_view address) = 0;
  // PUT of a JSON body, with the header Content-Type: application/json.
  virtual StoreReply put(std::string_view address, std::string_view body) = 0;
};

// Timeouts of the HTTP transport, in seconds; each thread starts with the defaults and may
// change its own. They bound every request, so no desk program hangs on a silent server.
struct StoreSettings {
  double connectTimeout = 5;   // to establish a connection
  double requestTimeout = 60;  // for a whole request, connection included
};
StoreSettings& storeSettings();

// This thread's transport for an address, by its scheme (letter case ignored). An address with
// another scheme, or none, fails with kStoreBadAddress. Returns nullptr when the transport's
// client cannot be created.
StoreTransport* TransportFor(std::string_view address);

// The address as it may appear in an error or a message: the user name and password of an
// http(s) address are removed ("http://user:pw@host/db/x" -> "http://host/db/x").
std::string RedactAddress(std::string_view address);

// Test hook: while set, no transport can be created on this thread (TransportFor returns
// nullptr), the one client fault a real server cannot show.
void SetTransportCreationFailsForTesting(bool fails);

}  // namespace kvfin
