#include "core/roots.h"

#include "core/couchdb.h"
#include "core/json.h"
#include "core/registry.h"

namespace kvfin {

bool cGKVL::setserver(const std::string& server) {
  registry::serverBase() = server;
  return false;
}

Ref<clsCouchdb> cGKVL::cdb() { return registry::instance<clsCouchdb>(); }

Ref<clsJson> cGKVL::json() { return registry::instance<clsJson>(); }

}  // namespace kvfin
