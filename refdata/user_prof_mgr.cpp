#include "refdata/user_prof_mgr.h"

#include "orders/record_fields.h"
#include "refdata/record_store.h"
#include "refdata/user_profile.h"

namespace kvfin {

namespace {
constexpr std::string_view kPath = "userprofile/";
}

bool cUserProfMgr::DBAddprofile(const Ref<cUserProfile>& userProf) {
  cUserProfile& p = fields::Required(userProf, "the user profile");
  auto doc = std::make_shared<Dictionary>();
  doc->Add("_id", p.userid);
  refdata::ReadStoredVersion(kPath, p.userid, p.userprofDict, *doc);
  doc->Add("fname", p.fname);
  doc->Add("lname", p.lname);
  doc->Add("role", p.role);
  doc->Add("region", p.region);
  doc->Add("dashbrddft", p.dashbrddflt);
  doc->Add("writetime", p.writetime);
  doc->Add("writeuser", p.writeuser);
  doc->Add("Instruments", Variant(p.dinstruments));
  doc->Add("funds", Variant(p.dfunds));
  doc->Add("strategies", Variant(p.dstrategies));
  refdata::WriteRecord(kPath, p.userid, doc);
  cache_[p.userid] = Variant(userProf);
  return false;
}

Ref<cUserProfile> cUserProfMgr::loadUserProfile(const std::string& userid) {
  Ref<Dictionary> doc = refdata::ReadRecord(kPath, userid);
  const Dictionary& d = refdata::RequireDocument(doc, "the user profile document");
  auto p = std::make_shared<cUserProfile>();
  p->userid = fields::Text(d, "_id");
  p->fname = fields::Text(d, "fname");
  p->lname = fields::Text(d, "lname");
  p->role = fields::Text(d, "role");
  p->region = fields::Text(d, "region");
  p->dashbrddflt = fields::Text(d, "dashbrddft");
  p->dinstruments = fields::Object(d, "Instruments", "the user profile document");
  p->dfunds = fields::Object(d, "funds", "the user profile document");
  p->dstrategies = fields::Object(d, "strategies", "the user profile document");
  cache_[p->userid] = Variant(p);
  return p;
}

Variant cUserProfMgr::addAllocations(const Ref<cUserProfile>&, const Ref<cProfAllocation>&) {
  return Variant();
}

}  // namespace kvfin
