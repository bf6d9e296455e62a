// Curve documents on the embedded store and on pouchdb-server: what a save writes, what a load
// rebuilds, which database each uses, and documents that are not curves.
#include <gtest/gtest.h>

#include "core/document_key.h"
#include "tests/curves/curve_env.h"

namespace kvfin::test {
namespace {

// Each case runs once per store kind, driving the curve manager `mgr` and then checking the result
// through raw documents read with GetDoc. A curve is built from sample XML under a cache key,
// saved with saveYC under a moniker, and often loaded back under another cache key, so cache key
// and moniker are separate names. Two pieces of state carry over between calls: the `revid` held
// by a loaded curve and the database path in `mgr.marketdb`. A save or load changes what later
// calls do through them, so the order of calls inside a case matters.
class CurveDocuments : public CurveStoreTest {
 protected:
  // The stored document without "_rev", members in stored order but "_id" first.
  std::string StoredWithoutRev(const std::string& path) {
    Ref<Dictionary> doc = GetDoc(path);
    if (!doc) return "<none>";
    auto out = std::make_shared<Dictionary>();
    if (const Variant* id = doc->find("_id")) out->Add("_id", *id);
    // The revision is dropped because the store assigns it, while the other members keep their
    // stored order, so comparing the text also checks that order.
    for (const auto& e : *doc)
      if (e.key != "_id" && e.key != "_rev") out->Add(e.key, e.value);
    return clsJson().toString(Variant(out));
  }
  // Revisions read like "2-abc", and stoi stops at the dash, giving 2. A document without "_rev"
  // gives 0.
  int RevisionOf(const std::string& path) {
    Ref<Dictionary> doc = GetDoc(path);
    const Variant* rev = doc ? doc->find("_rev") : nullptr;
    return rev ? std::stoi(rev->toText()) : 0;
  }
};

TEST_P(CurveDocuments, SavedCurveLoadsBackWithTheSameDiscountFactors) {
  for (const char* file : {"usd_yieldcurve.xml", "gbp_yieldcurve.xml"}) {
    mgr.AddYcrvfromXML("built", SampleXml(file));
    Ref<cPQYCRV> built = mgr.GetCrv("built");
    const std::string moniker = std::string("curve-") + file;
    EXPECT_TRUE(mgr.saveYC("built", moniker).isEmpty());
    EXPECT_TRUE(mgr.load("reloaded", moniker).isEmpty());
    Ref<cPQYCRV> back = mgr.GetCrv("reloaded");
    // A load must make a new object. If it handed back the built curve, every comparison below
    // would compare the curve with itself.
    ASSERT_NE(back, built);
    EXPECT_TRUE(SameTable(built->GetCrvDfstdArray(), back->GetCrvDfstdArray())) << file;
    EXPECT_TRUE(SameTable(TableOf(built->fut_crv), TableOf(back->fut_crv))) << file;
    // Both names come from the moniker, not from the cache key "reloaded" that the load was given.
    EXPECT_EQ(back->moniker, moniker);
    EXPECT_EQ(back->curveName, moniker);
    EXPECT_EQ(back->revid.substr(0, 2), "1-");
    EXPECT_EQ(back->d_v, built->d_v);
    EXPECT_EQ(back->ccy().toText(), built->ccy().toText());
    // Saving writes nothing back to the source curve, so only a loaded curve carries a revision.
    EXPECT_TRUE(built->revid.empty());
    // The next file uses the same two cache keys, so the cache is emptied between passes.
    mgr.InvalidateAllCurves();
  }
}

TEST_P(CurveDocuments, DocumentHoldsTheDefinitionInOrder) {
  mgr.AddYcrvfromXML("gbp", SampleXml("gbp_yieldcurve.xml"));
  mgr.saveYC("gbp", "gbp-sonia");
  Ref<Dictionary> doc = GetDoc("marketdata/gbp-sonia");
  ASSERT_TRUE(doc);
  std::vector<std::string> keys;
  for (const auto& e : *doc)
    if (e.key != "_id" && e.key != "_rev") keys.push_back(e.key);
  // No futures: no "Futures" block.
  EXPECT_EQ(keys, (std::vector<std::string>{"Header", "Parameters", "Deposits", "Swaps"}));
  // Comparing the exact text pins member order, spelling and value types together: dates are ISO
  // strings here, and the deposit rate below is an unquoted number.
  EXPECT_EQ(clsJson().toString((*doc)["Header"]),
            R"({"@name":"GBP-SONIA","Currency":"GBP","Valuation":"2026-01-15","Settlement":"2026-01-15"})");
  EXPECT_EQ(clsJson().toString((*doc)["Parameters"]),
            R"({"INTERPMETHOD":"EXPONENTIAL","SWAPINTERP":"QUADFORWARDRATES",)"
            R"("FUTFITMETH":"NEXTFWDRATE","COMPMETHOD":"SEMIANNUAL","ACCMETHOD":"ACT360"})");
  EXPECT_EQ(clsJson().toString((*(*doc)["Deposits"].as<Dictionary>())["ON"]),
            R"({"Start":"2026-01-15","Maturity":"ON","Rate":0.0397,"Basis":"ACT365"})");

  // Loading it gives the single zero futures row.
  mgr.load("again", "gbp-sonia");
  // That row has index 0, and the count is 0 as well, so a curve without futures still has an
  // array to read.
  EXPECT_EQ(mgr.GetCrv("again")->GetFutCnt(), 0);
}

TEST_P(CurveDocuments, LoadedCurveIsSavedWithItsRevisionAndAFreshOneWithout) {
  mgr.AddYcrvfromXML("usd", SampleXml("usd_yieldcurve.xml"));
  mgr.saveYC("usd", "usd");
  EXPECT_EQ(RevisionOf("marketdata/usd"), 1);
  // A fresh curve has no revision: the store refuses to replace the document with it.
  EXPECT_EQ(ErrorOf([&] { mgr.saveYC("usd", "usd"); }), kDocumentConflict);
  // The refused save left the stored document as it was, still at its first revision.
  EXPECT_EQ(RevisionOf("marketdata/usd"), 1);

  // Loading copies the document's revision into the curve, which is what lets the save below
  // replace the document instead of being refused.
  mgr.load("usd-loaded", "usd");
  Ref<cPQYCRV> loaded = mgr.GetCrv("usd-loaded");
  loaded->AddHeaderVal("Settlement", "2026-01-21");
  mgr.saveYC("usd-loaded", "usd");
  EXPECT_EQ(RevisionOf("marketdata/usd"), 2);
  // The store is now at revision 2 while this object still names revision 1, so it no longer
  // matches the stored document.
  EXPECT_EQ(loaded->revid.substr(0, 2), "1-");  // a save never refreshes it
  EXPECT_EQ((*(*GetDoc("marketdata/usd"))["Header"].as<Dictionary>())["Settlement"].toText(),
            "2026-01-21");
}

TEST_P(CurveDocuments, ArrayBuiltCurveSavesAnEmptyHeaderThatDoesNotLoad) {
  // AddYcrv takes the same XML as AddYcrvfromXML but leaves the definition dictionaries unfilled.
  // The saved document therefore has an empty header, the default parameters and no instrument
  // blocks.
  mgr.AddYcrv("bare", SampleXml("usd_yieldcurve.xml"));
  mgr.saveYC("bare", "bare");
  EXPECT_EQ(StoredWithoutRev("marketdata/bare"),
            R"({"_id":"bare","Header":{},"Parameters":{"INTERPMETHOD":"EXPONENTIAL",)"
            R"("SWAPINTERP":"QUADFORWARDRATES","FUTFITMETH":"NEXTFWDRATE",)"
            R"("COMPMETHOD":"SEMIANNUAL","ACCMETHOD":"ACT360"}})");
  // With an empty header there is no valuation date to read, which gives the same error as the
  // "no-valuation" document in the next case.
  EXPECT_EQ(ErrorOf([&] { mgr.load("bare-loaded", "bare"); }), kTypeMismatch);
  EXPECT_FALSE(mgr.curveCache().Exists("bare-loaded"));
}

TEST_P(CurveDocuments, DocumentsThatAreNotCurvesRaiseAndCacheNothing) {
  const std::string params =
      R"("Parameters":{"INTERPMETHOD":"EXPONENTIAL","SWAPINTERP":"QUADFORWARDRATES",)"
      R"("FUTFITMETH":"NEXTFWDRATE","COMPMETHOD":"SEMIANNUAL","ACCMETHOD":"ACT360"})";
  // Name and settlement are left out on purpose. The "complete" document below loads with this
  // header, so neither is required.
  const std::string header = R"("Header":{"Currency":"USD","Valuation":"2026-01-15"})";
  const std::string depos =
      R"("Deposits":{"1M":{"Start":"2026-01-20","Maturity":"1M","Rate":0.037,"Basis":"ACT360"}})";
  const std::string swaps =
      R"("Swaps":{"2Y":{"Start":"2026-01-20","Maturity":"2Y","Rate":0.035,"Frequency":"ANNUAL",)"
      R"("Basis":"30360","BusConv":"MF"}})";
  // Each body drops or spoils one part of a loadable document. A missing Header or Parameters
  // block is an object-required error, while a missing or unreadable valuation date, or a missing
  // or non-object instrument block, is a type mismatch.
  struct Case {
    const char* key;
    std::string body;
    int error;
  } cases[] = {
      {"no-header", "{" + params + "," + depos + "," + swaps + "}", kObjectRequired},
      {"no-parameters", "{" + header + "," + depos + "," + swaps + "}", kObjectRequired},
      {"no-valuation", R"({"Header":{"Currency":"USD"},)" + params + "," + depos + "," + swaps + "}",
       kTypeMismatch},
      {"bad-valuation", R"({"Header":{"Valuation":"soon"},)" + params + "," + depos + "," + swaps + "}",
       kTypeMismatch},
      {"no-deposits", "{" + header + "," + params + "," + swaps + "}", kTypeMismatch},
      {"no-swaps", "{" + header + "," + params + "," + depos + "}", kTypeMismatch},
      {"swaps-not-object", "{" + header + "," + params + "," + depos + R"(,"Swaps":7})", kTypeMismatch},
  };
  for (const auto& c : cases) Put(std::string("marketdata/") + c.key, c.body);
  for (const auto& c : cases) {
    // All cases share the cache key "k", so the check after each load also shows that no earlier
    // failure left a curve there.
    EXPECT_EQ(ErrorOf([&] { mgr.load("k", c.key); }), c.error) << c.key;
    EXPECT_FALSE(mgr.curveCache().Exists("k")) << c.key;
  }
  // A document that does not exist fails with the same error as one that has no Header.
  EXPECT_EQ(ErrorOf([&] { mgr.load("k", "never-saved"); }), kObjectRequired);
  // The same parts put together do load.
  Put("marketdata/complete", "{" + header + "," + params + "," + depos + "," + swaps + "}");
  mgr.load("k", "complete");
  // One deposit and one swap are enough for a table of more than 700 rows, so the failures above
  // come from the missing parts and not from the fragments themselves.
  EXPECT_GT(mgr.GetCrv("k")->GetCrvDfstdArray().ubound(1), 700);
}

TEST_P(CurveDocuments, SavingAnUncachedCurveWritesNothing) {
  EXPECT_EQ(ErrorOf([&] { mgr.saveYC("nothing", "nothing"); }), kObjectNotSet);
  // GetDoc gives a dictionary even for a missing document, so absence shows as a missing "_id" and
  // not as a null pointer.
  EXPECT_EQ(GetDoc("marketdata/nothing")->find("_id"), nullptr);
}

TEST_P(CurveDocuments, SavesUseTheSaveDatabaseUntilALoadNamesTheCurveDatabase) {
  // The configuration document already exists, so the replacement body must carry its current
  // "_rev" or the store refuses it as a conflict.
  Put("kvl_configsys/mktpdn", R"({"_rev":")" + GetDoc("kvl_configsys/mktpdn")->find("_rev")->toText() +
                                  R"(","datafile":"marketpdn/"})");
  mgr.AddYcrvfromXML("usd", SampleXml("usd_yieldcurve.xml"));
  mgr.saveYC("usd", "first");
  // The first save reads the database name from the configuration and keeps it in `marketdb`,
  // trailing slash included.
  EXPECT_EQ(mgr.marketdb, "marketpdn/");
  EXPECT_TRUE(GetDoc("marketpdn/first")->find("_id"));
  EXPECT_FALSE(GetDoc("marketdata/first")->find("_id"));

  mgr.saveYC("usd", "stored");  // into marketpdn/
  // Loads read from marketdata/, not from the save database, so the document is placed there
  // directly. CurveDocument builds the body without saving it.
  Put("marketdata/stored", clsJson().toString(Variant(cYCRVMGR::CurveDocument(*mgr.GetCrv("usd"), "stored"))));
  mgr.load("usd2", "stored");
  // The load has switched the shared path, so "second" goes to marketdata/ although "first" went
  // to marketpdn/ with the same configuration.
  EXPECT_EQ(mgr.marketdb, "marketdata/");
  mgr.saveYC("usd", "second");
  EXPECT_TRUE(GetDoc("marketdata/second")->find("_id"));
}

TEST_P(CurveDocuments, StoreWithoutACurveDatabaseRefusesToSaveOrLoad) {
  mgr.AddYcrvfromXML("usd", SampleXml("usd_yieldcurve.xml"));
  // Dropping and recreating leaves a configuration database that exists but holds no documents, so
  // neither a save nor a load can find a database name.
  store().dropDatabase("kvl_configsys");
  store().createDatabase("kvl_configsys");
  EXPECT_EQ(ErrorOf([&] { mgr.saveYC("usd", "x"); }), kInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { mgr.load("usd2", "x"); }), kInvalidArgument);
  EXPECT_TRUE(mgr.marketdb.empty());
}

TEST_P(CurveDocuments, MonikersAreOneDocumentKey) {
  mgr.AddYcrvfromXML("usd", SampleXml("usd_yieldcurve.xml"));
  // Joined to the path as it stands, this moniker would lead out of marketdata/ to a configuration
  // document. Encoding turns its slashes into part of a single key.
  const std::string moniker = "../kvl_configsys/holcaldb";
  mgr.saveYC("usd", moniker);
  // The configuration document has gained no curve header, so the save did not land on it.
  EXPECT_EQ(GetDoc("kvl_configsys/holcaldb")->find("Header"), nullptr);
  mgr.load("odd", moniker);
  // The curve keeps the plain moniker; the encoded form appears only in the document's address.
  EXPECT_EQ(mgr.GetCrv("odd")->moniker, moniker);
  EXPECT_TRUE(GetDoc("marketdata/" + EncodeDocumentKey(moniker))->find("Header"));
}

INSTANTIATE_TEST_SUITE_P(BothStores, CurveDocuments,
                         ::testing::Values(StoreKind::Embedded, StoreKind::Pouchdb),
                         StoreKindName);

}  // namespace
}  // namespace kvfin::test
