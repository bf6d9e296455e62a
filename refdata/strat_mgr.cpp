#include "refdata/strat_mgr.h"

#include "orders/record_fields.h"
#include "refdata/record_store.h"
#include "refdata/strategy.h"

namespace kvfin {

namespace {
constexpr std::string_view kPath = "strategy/";
}

bool cStratMGR::DBAddStrategy(const Ref<cStrategy>& strat) {
  cStrategy& s = fields::Required(strat, "the strategy");
  auto doc = std::make_shared<Dictionary>();
  doc->Add("_id", s.stratid);
  refdata::ReadStoredVersion(kPath, s.stratid, s.stratDict, *doc);
  doc->Add("name", s.name);
  doc->Add("description", s.description);
  doc->Add("location", s.location);
  refdata::WriteRecord(kPath, s.stratid, doc);
  cache_[s.stratid] = Variant(strat);
  return false;
}

Ref<cStrategy> cStratMGR::loadStrategy(const std::string& stratid) {
  Ref<cStrategy> strat = initFromObj(refdata::ReadRecord(kPath, stratid));
  cache_[strat->stratid] = Variant(strat);
  return strat;
}

Ref<cStrategy> cStratMGR::initFromObj(const Ref<Dictionary>& stratDict) {
  const Dictionary& d = refdata::RequireDocument(stratDict, "the strategy document");
  auto s = std::make_shared<cStrategy>();
  s->stratid = fields::Text(d, "_id");
  s->name = fields::Text(d, "name");
  s->description = fields::Text(d, "description");
  s->location = fields::Text(d, "location");
  s->stratDict = stratDict;
  return s;
}

}  // namespace kvfin
