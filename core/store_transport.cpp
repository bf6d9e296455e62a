/*
 * Chooses the transport for an address by its scheme and keeps the per-thread settings and test
 * flag. TransportFor looks at the flag first, so while it is set even an address with a bad scheme
 * gives nullptr instead of an error.
 */
#include "core/store_transport.h"

#include <cctype>

#include "core/embedded_store.h"
#include "core/error.h"
#include "core/http_transport.h"

namespace kvfin {

namespace {
thread_local bool creationFails = false;

// Only text is folded, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

StoreSettings& storeSettings() {
  thread_local StoreSettings settings;
  return settings;
}

StoreTransport* TransportFor(std::string_view address) {
  if (creationFails) return nullptr;
  bool http = startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
  bool file = !http && startsWithNoCase(address, "file:");
  if (!http && !file)
    raise(kStoreBadAddress,
          "document store address \"" + RedactAddress(address) +
              "\" has no http://, https:// or file: scheme (is the server set with setserver?)");
  return http ? HttpTransportForThisThread() : EmbeddedTransportForThisThread();
}

std::string RedactAddress(std::string_view address) {
  std::size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(address);
  std::size_t hostStart = schemeEnd + 3;
  std::size_t hostEnd = address.find_first_of("/?#", hostStart);
  if (hostEnd == std::string_view::npos) hostEnd = address.size();
  std::size_t at = address.substr(0, hostEnd).rfind('@');
  if (at == std::string_view::npos || at < hostStart) return std::string(address);
  std::string out(address.substr(0, hostStart));
  out.append(address.substr(at + 1));
  return out;
}

void SetTransportCreationFailsForTesting(bool fails) { creationFails = fails; }

}  // namespace kvfin
