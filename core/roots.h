// The entry objects. cGKVL sets the document server's base address and hands out every manager
// of the registry; cKVL is the smaller root for the curve and swap managers. Both reach the
// same per-thread registry, so they return the very same objects.
#pragma once

#include <string>

#include "core/object.h"

namespace kvfin {

class cFundMGR;
class clsCouchdb;
class clsJson;
class cOrderMGR;
class cStratMGR;
class cUserProfMgr;
class cYCRVMGR;

class cGKVL final : public Object {
  KVFIN_OBJECT(cGKVL)

 public:
  // Stores server as this thread's base address, exactly as given. Always returns false.
  bool setserver(const std::string& server);
  Ref<cYCRVMGR> YCFact();
  Ref<cFundMGR> FundFact();
  Ref<clsCouchdb> cdb();
  Ref<clsJson> json();
  Ref<cStratMGR> strategyFact();
  Ref<cOrderMGR> orderFact();
  Ref<cUserProfMgr> userProfFact();
};

class cKVL final : public Object {
  KVFIN_OBJECT(cKVL)

 public:
  Ref<cYCRVMGR> YCFact();
  // The same manager as YCFact.
  Ref<cYCRVMGR> YC();
  // Does nothing.
  void test() {}
};

}  // namespace kvfin
