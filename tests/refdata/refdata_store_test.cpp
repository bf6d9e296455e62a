// Funds, strategies and user profiles through their managers, on the embedded store and on
// pouchdb-server: what the documents hold, the "_rev" of a second save, the cache rules, and
// writes the store refuses.
#include <gtest/gtest.h>

#include "core/roots.h"
#include "refdata/fund.h"
#include "refdata/fund_mgr.h"
#include "refdata/prof_allocation.h"
#include "refdata/strat_mgr.h"
#include "refdata/strategy.h"
#include "refdata/user_prof_mgr.h"
#include "refdata/user_profile.h"
#include "tests/orders/store_env.h"

namespace kvfin {
namespace {

using test::StoreKind;
using test::StoreTest;

// Each stored field gets a value of its own, so two keys swapped in the document would show up.
// The size 2500000.75 has an exact binary form, which lets the tests compare it with plain
// equality after a round trip. index_name is filled in only to prove that saving leaves it out.
Ref<cFund> SampleFund(const std::string& id) {
  auto f = std::make_shared<cFund>();
  f->fundid = id;
  f->fundname = "Global Rates";
  f->fund_group = "Macro";
  f->fund_type = "Master";
  f->investment_type = "Fixed income";
  f->incept_date = "2019-03-01";
  f->incept_size = 2500000.75;
  f->pm_name = "J. Doe";
  f->cusip = "12345X109";
  f->taxid = "98-7654321";
  f->legal_structure = "LP";
  f->custodian = "Custody Bank";
  f->custodian_acct_num = "ACCT-77";
  f->baseCCY = "USD";
  f->index_name = "never stored";
  return f;
}

class RefdataStore : public StoreTest {};

// Compares the whole text, so a renamed, missing, extra or reordered key fails here; "_rev" is
// removed first because its value is not known beforehand.
TEST_P(RefdataStore, FundDocumentHoldsItsKeysInOrderAndReadsBack) {
  cFundMGR mgr;
  Ref<cFund> f = SampleFund("GRF1");
  EXPECT_FALSE(mgr.DBAddfund(f));
  EXPECT_EQ(GetWithoutRev("fund/GRF1"),
            R"({"_id":"GRF1","fund_name":"Global Rates","fund_group":"Macro","fund_type":"Master",)"
            R"("investment_type":"Fixed income","incept_date":"2019-03-01","incept_size":2500000.75,)"
            R"("pm_name":"J. Doe","cusip":"12345X109","taxid":"98-7654321","legal_structure":"LP",)"
            R"("custodian":"Custody Bank","cust_acct_no":"ACCT-77","baseCCY":"USD"})");

  // A second manager starts with an empty cache, so this load has to go to the store; with the
  // first manager the check would only see the cached object again.
  cFundMGR fresh;
  Ref<cFund> back = fresh.loadFund("GRF1");
  ASSERT_TRUE(back);
  EXPECT_NE(back, f);
  EXPECT_EQ(back->fundid, "GRF1");
  EXPECT_EQ(back->fundname, "Global Rates");
  EXPECT_EQ(back->incept_size, 2500000.75);
  EXPECT_EQ(back->custodian_acct_num, "ACCT-77");
  EXPECT_EQ(back->baseCCY, "USD");
  EXPECT_EQ(back->index_name, "");
  EXPECT_FALSE(back->fundDict);
}

// RevisionOf reads the leading number of "_rev", so "2-..." counts as 2. The fund's own dictionary
// still shows "1-": it holds the revision the second save was based on, not the one that save
// produced.
TEST_P(RefdataStore, SecondFundSaveCarriesTheStoredRevision) {
  cFundMGR mgr;
  Ref<cFund> f = SampleFund("GRF2");
  mgr.DBAddfund(f);
  f->fundname = "Renamed";
  mgr.DBAddfund(f);
  EXPECT_EQ(RevisionOf("fund/GRF2"), 2);
  ASSERT_TRUE(f->fundDict);
  EXPECT_EQ(f->fundDict->find("_rev")->toText().substr(0, 2), "1-");
  EXPECT_EQ(GetDoc("fund/GRF2")->find("fund_name")->toText(), "Renamed");
}

// The cache holds references, not copies: an unsaved change is visible through the manager that
// did the save, while another manager reads the stored "J. Doe" and from then on returns its own
// single object.
TEST_P(RefdataStore, CachedFundIsTheCallersObject) {
  cFundMGR mgr;
  Ref<cFund> f = SampleFund("GRF3");
  mgr.DBAddfund(f);
  f->pm_name = "changed in memory only";
  EXPECT_EQ(mgr.loadFund("GRF3"), f);

  cFundMGR other;
  Ref<cFund> first = other.loadFund("GRF3");
  EXPECT_EQ(other.loadFund("GRF3"), first);
  EXPECT_EQ(first->pm_name, "J. Doe");
}

// The cache key comes from the loaded fund, not from the id asked for. An unknown id therefore
// raises nothing: the caller gets a fund with empty fields, and the entry lands under "" instead
// of "nobody".
TEST_P(RefdataStore, MissingFundLoadsEmptyAndIsFiledUnderTheEmptyId) {
  cFundMGR mgr;
  Ref<cFund> f = mgr.loadFund("nobody");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fundid, "");
  EXPECT_EQ(f->fundname, "");
  EXPECT_TRUE(mgr.cache().Exists(""));
  EXPECT_FALSE(mgr.cache().Exists("nobody"));
}

TEST_P(RefdataStore, FundWhoseSizeDoesNotReadBackFailsToLoad) {
  cFundMGR mgr;
  Ref<cFund> f = SampleFund("BIG");
  // 2147483648 is 2^31, one more than the largest signed 32-bit integer. The save accepts it; the
  // load raises kObjectRequired before anything is cached, hence the count of 0.
  f->incept_size = 2147483648.0;
  mgr.DBAddfund(f);
  cFundMGR fresh;
  EXPECT_EQ(ErrorOf([&] { fresh.loadFund("BIG"); }), kObjectRequired);
  EXPECT_EQ(fresh.cache().Count(), 0);
}

// Unescaped, this id would change the address: "../" leads out of the fund database, and "?" and
// "#" cut the path short, which leaves orders/x. The last check asks for exactly that document and
// expects the store's error answer.
TEST_P(RefdataStore, FundKeysWithPathCharactersStayOneDocument) {
  cFundMGR mgr;
  Ref<cFund> f = SampleFund("../orders/x?y#z");
  mgr.DBAddfund(f);
  cFundMGR fresh;
  EXPECT_EQ(fresh.loadFund("../orders/x?y#z")->fundid, "../orders/x?y#z");
  EXPECT_TRUE(GetDoc("orders/x")->Exists("error"));
}

TEST_P(RefdataStore, StrategiesAreReadAgainOnEveryLoad) {
  cStratMGR mgr;
  auto s = std::make_shared<cStrategy>();
  s->stratid = "RV";
  s->name = "Relative value";
  s->description = "curve and basis trades";
  s->location = "London";
  EXPECT_FALSE(mgr.DBAddStrategy(s));
  EXPECT_EQ(GetWithoutRev("strategy/RV"),
            R"({"_id":"RV","name":"Relative value","description":"curve and basis trades","location":"London"})");
  // Saving the same object again without a change still writes, so the revision goes from 1 to 2.
  mgr.DBAddStrategy(s);
  EXPECT_EQ(RevisionOf("strategy/RV"), 2);
  ASSERT_TRUE(s->stratDict);

  // Unlike funds, a cached strategy is not returned by a load. Each load builds a new object and
  // replaces the entry under its id, so the cache ends up holding b, the later of the two.
  Ref<cStrategy> a = mgr.loadStrategy("RV");
  Ref<cStrategy> b = mgr.loadStrategy("RV");
  EXPECT_NE(a, b);
  EXPECT_NE(a, s);
  EXPECT_EQ(mgr.cache().find("RV")->as<cStrategy>(), b);
  EXPECT_EQ(b->location, "London");
  ASSERT_TRUE(b->stratDict);
  EXPECT_EQ(b->stratDict->find("name")->toText(), "Relative value");
}

TEST_P(RefdataStore, ProfileDocumentAndWhatALoadKeeps) {
  cUserProfMgr mgr;
  auto p = std::make_shared<cUserProfile>();
  p->userid = "jdoe";
  p->fname = "Jane";
  p->lname = "Doe";
  p->role = "PM";
  p->region = "EMEA";
  p->dashbrddflt = "rates";
  p->writetime = "2026-12-21 15:05:09";
  p->writeuser = "admin";
  p->dinstruments->Add("BND", true);
  p->dfunds->Add("GRF1", "Global Rates");
  p->dstrategies->Add("RV", 1);
  // Limits are not part of the document: this entry is absent from the text below and the loaded
  // dictionary has a count of 0.
  p->dlimits->Add("never", "stored");
  EXPECT_FALSE(mgr.DBAddprofile(p));
  EXPECT_EQ(GetWithoutRev("userprofile/jdoe"),
            R"({"_id":"jdoe","fname":"Jane","lname":"Doe","role":"PM","region":"EMEA",)"
            R"("dashbrddft":"rates","writetime":"2026-12-21 15:05:09","writeuser":"admin",)"
            R"("Instruments":{"BND":true},"funds":{"GRF1":"Global Rates"},"strategies":{"RV":1}})");

  Ref<cUserProfile> a = mgr.loadUserProfile("jdoe");
  Ref<cUserProfile> b = mgr.loadUserProfile("jdoe");
  EXPECT_NE(a, b);
  EXPECT_EQ(mgr.cache().find("jdoe")->as<cUserProfile>(), b);
  EXPECT_EQ(b->dashbrddflt, "rates");
  // The write time and user are in the stored document, yet a load leaves both fields empty, so
  // code that needs them has to read the document itself.
  EXPECT_EQ(b->writetime, "");
  EXPECT_EQ(b->writeuser, "");
  EXPECT_EQ(b->dlimits->Count(), 0);
  EXPECT_FALSE(b->userprofDict);
  EXPECT_EQ(b->dfunds->find("GRF1")->toText(), "Global Rates");

  // The loaded dictionaries are the document's own: changes made there are saved.
  b->dfunds->Add("GRF2", "Credit");
  // The loaded profile has no userprofDict, and its save still succeeds as revision 2.
  mgr.DBAddprofile(b);
  EXPECT_EQ(RevisionOf("userprofile/jdoe"), 2);
  EXPECT_TRUE(GetDoc("userprofile/jdoe")->find("funds")->as<Dictionary>()->Exists("GRF2"));
  EXPECT_TRUE(mgr.addAllocations(b, std::make_shared<cProfAllocation>()).isEmpty());
}

// Three ways for a load to fail: no document at all, a member that should be an object but is
// text, and a null where text is needed. The first two give kObjectRequired, the third
// kInvalidUseOfNull. Put writes past the manager, so the cache can only be filled by the loads,
// and it stays empty.
TEST_P(RefdataStore, MissingOrIncompleteProfileFailsAndIsNotCached) {
  cUserProfMgr mgr;
  EXPECT_EQ(ErrorOf([&] { mgr.loadUserProfile("nobody"); }), kObjectRequired);
  Put("userprofile/half", R"({"fname":"Half","Instruments":{},"funds":"not an object","strategies":{}})");
  EXPECT_EQ(ErrorOf([&] { mgr.loadUserProfile("half"); }), kObjectRequired);
  Put("userprofile/nul", R"({"fname":null,"Instruments":{},"funds":{},"strategies":{}})");
  EXPECT_EQ(ErrorOf([&] { mgr.loadUserProfile("nul"); }), kInvalidUseOfNull);
  EXPECT_EQ(mgr.cache().Count(), 0);
}

TEST_P(RefdataStore, RefusedWritesReachTheCallerAndLeaveTheCacheAsItWas) {
  cFundMGR funds;
  cStratMGR strategies;
  cUserProfMgr profiles;
  // On the embedded store each call opens another folder that lacks all the databases dropped so
  // far, so after the third call none of these three exists. On pouchdb-server each call deletes
  // just the one named.
  DropDatabase("fund");
  DropDatabase("strategy");
  DropDatabase("userprofile");
  EXPECT_EQ(ErrorOf([&] { funds.DBAddfund(SampleFund("F")); }), kStoreRefused);
  auto s = std::make_shared<cStrategy>();
  s->stratid = "S";
  EXPECT_EQ(ErrorOf([&] { strategies.DBAddStrategy(s); }), kStoreRefused);
  auto p = std::make_shared<cUserProfile>();
  p->userid = "u";
  EXPECT_EQ(ErrorOf([&] { profiles.DBAddprofile(p); }), kStoreRefused);
  // An object may enter the cache only once its write has succeeded; otherwise later loads could
  // return data that was never stored.
  EXPECT_EQ(funds.cache().Count(), 0);
  EXPECT_EQ(strategies.cache().Count(), 0);
  EXPECT_EQ(profiles.cache().Count(), 0);
}

TEST_P(RefdataStore, RootHandsOutOneManagerOfEachKind) {
  cGKVL root;
  // The temporary root gives the same manager as the named one, because managers belong to the
  // registry and not to the root object. Their caches are therefore shared by everything that goes
  // through a root.
  EXPECT_EQ(root.FundFact(), cGKVL().FundFact());
  EXPECT_EQ(root.FundFact(), registry::instance<cFundMGR>());
  EXPECT_EQ(root.strategyFact(), registry::instance<cStratMGR>());
  EXPECT_EQ(root.userProfFact(), registry::instance<cUserProfMgr>());
}

// Runs each test above once per store; StoreName supplies the last part of the test name, as in
// "Stores/RefdataStore.<test>/Pouchdb".
INSTANTIATE_TEST_SUITE_P(Stores, RefdataStore,
                         ::testing::Values(StoreKind::Embedded, StoreKind::Pouchdb), test::StoreName);

}  // namespace
}  // namespace kvfin
