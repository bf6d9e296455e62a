// The HTTP transport: libcurl, one reusable easy handle per thread (so the connection to the
// server is kept alive between requests and made again after the server went away), connect
// and overall timeouts from storeSettings(), https verified against the system's certificate
// store. Credentials written in an address (http://user:password@host/) are sent as basic
// authentication and never appear in an error text.
#pragma once

#include <string>
#include <string_view>

#include "core/store_transport.h"

namespace kvfin {

// The address as it goes on the wire, and the credentials taken out of it.
struct WireAddress {
  std::string url;       // no user information; "//" in the path made "/"; blanks as %20
  std::string user;      // percent-decoded
  std::string password;  // percent-decoded
  bool hasCredentials = false;
};
WireAddress ToWireAddress(std::string_view address);

// This thread's HTTP transport; nullptr when libcurl cannot create a handle.
StoreTransport* HttpTransportForThisThread();

}  // namespace kvfin
