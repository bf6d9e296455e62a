// The curve manager on the embedded store and on pouchdb-server: building from market-data
// XML by both readers, the cache and its keys, failures that cache nothing, invalidation.
#include <gtest/gtest.h>

#include "core/date_text.h"
#include "core/roots.h"
#include "curves/curve_globals.h"
#include "tests/curves/curve_env.h"

namespace kvfin::test {
namespace {

// A small market-data document: three deposits, optional futures, five swaps. Each part can
// be replaced to make a faulty document.
struct Market {
  std::string rootAttribute = " name=\"TEST-CURVE\"";
  std::string header =
      "<Valuation>2026-01-15</Valuation><Currency>USD</Currency>"
      "<Settlement>2026-01-20</Settlement>";
  // The three deposits spell the same day count in three ways and give the maturity as a code, a
  // tenor and a date. The array test depends on these differences.
  std::string deposits =
      "<Deposit><Start>2026-01-15</Start><Maturity>ON</Maturity><Value>0.0364</Value>"
      "<Basis>ACT/360</Basis></Deposit>"
      "<Deposit><Start>2026-01-20</Start><Maturity>1M</Maturity><Value>0.0369</Value>"
      "<Basis>act/360</Basis></Deposit>"
      "<Deposit><Start>2026-01-20</Start><Maturity>2026-04-20</Maturity><Value>0.0372</Value>"
      "<Basis>ACT360</Basis></Deposit>";
  // Empty by default, so xml() writes no Futures element unless a test fills this in.
  std::string futures;
  // The swaps mix upper and lower case frequencies, and the third alone states a floating
  // frequency and day count, so the others show the defaults.
  std::string swaps =
      "<Swap><Start>2026-01-20</Start><Maturity>2Y</Maturity><Value>0.0345</Value>"
      "<Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>"
      "<Swap><Start>2026-01-20</Start><Maturity>3Y</Maturity><Value>0.0342</Value>"
      "<Frequency>quarterly</Frequency><Basis>30/360</Basis></Swap>"
      "<Swap><Start>2026-01-20</Start><Maturity>5Y</Maturity><Value>0.0350</Value>"
      "<Frequency>Annual</Frequency><Basis>ACT/365</Basis>"
      "<LiborFrequency>Quarterly</LiborFrequency><LiborBasis>ACT/360</LiborBasis></Swap>"
      "<Swap><Start>2026-01-20</Start><Maturity>7Y</Maturity><Value>0.0362</Value>"
      "<Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>"
      "<Swap><Start>2026-01-20</Start><Maturity>2036-01-22</Maturity><Value>0.0377</Value>"
      "<Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>";
  // An empty part leaves out its whole element and not just its entries. The fault cases use this:
  // clearing deposits gives a document without Deposits.
  std::string xml() const {
    std::string s = "<YieldCurve" + rootAttribute + "><Header>" + header + "</Header>";
    if (!deposits.empty()) s += "<Deposits>" + deposits + "</Deposits>";
    if (!futures.empty()) s += "<Futures>" + futures + "</Futures>";
    if (!swaps.empty()) s += "<Swaps>" + swaps + "</Swaps>";
    return s + "</YieldCurve>";
  }
};

std::string Future(const char* delivery, const char* maturity, const char* price) {
  return std::string("<Future><Delivery>") + delivery + "</Delivery><Maturity>" + maturity +
         "</Maturity><Value>" + price + "</Value><Convexity>0.002</Convexity>"
         "<Basis>ACT/360</Basis></Future>";
}

class CurveManager : public CurveStoreTest {};

// The same text is read by both readers under two keys, since a second document under a key
// already cached would be ignored.
TEST_P(CurveManager, BothReadersOfMarketDataBuildTheSameCurve) {
  for (const char* file : {"usd_yieldcurve.xml", "gbp_yieldcurve.xml"}) {
    const std::string xml = SampleXml(file);
    mgr.AddYcrv("arrays", xml);
    mgr.AddYcrvfromXML("entries", xml);
    Ref<cPQYCRV> a = mgr.GetCrv("arrays"), e = mgr.GetCrv("entries");
    // SameTable calls two tables without elements equal, so this check must come first. More than
    // 10,000 daily rows also means a curve of over 27 years.
    ASSERT_GT(TableOf(a->return_ratedf_obj).extent(1), 10000) << file;
    EXPECT_TRUE(SameTable(TableOf(a->cash_crv), TableOf(e->cash_crv))) << file;
    EXPECT_TRUE(SameTable(TableOf(a->fut_crv), TableOf(e->fut_crv))) << file;
    EXPECT_TRUE(SameTable(a->GetCrvDfstdArray(), e->GetCrvDfstdArray())) << file;
    // Only the second reader keeps the header and the entries.
    EXPECT_EQ(a->dHeader->Count(), 0);
    EXPECT_EQ(a->dSwaps->Count(), 0);
    EXPECT_EQ(e->dSwaps->Count(), a->GetSwapCnt());
    EXPECT_EQ(e->curveName, "entries");
    // Both keys are used again for the next file. Without this the cached curves of the first file
    // would be kept and compared a second time.
    mgr.InvalidateAllCurves();
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Checks which column and code each XML field ends up in. A word the reader does not know gives
// code 0 and raises no error.
TEST_P(CurveManager, MarketArraysFollowTheDocument) {
  Market m;
  mgr.AddYcrv("k", m.xml());
  Ref<cPQYCRV> c = mgr.GetCrv("k");
  const Table& cash = TableOf(c->cash_crv);
  const Table& swp = TableOf(c->swp_crv);
  ASSERT_EQ(cash.ubound(1), 3);
  EXPECT_EQ(c->d_v, ParseDateText("2026-01-15"));
  // 15 January 2026 is a Thursday, so one business day on is Friday the 16th.
  EXPECT_EQ(cash(1, 2), ParseDateText("2026-01-16"));  // ON: one business day
  EXPECT_EQ(cash(2, 2), ParseDateText("2026-02-20"));  // 1M from the start, modified following
  EXPECT_EQ(cash(3, 2), ParseDateText("2026-04-20"));
  EXPECT_EQ(cash(2, 5), 2);  // act/360 in lower case reads
  EXPECT_EQ(cash(3, 5), 0);  // ACT360 is not an XML day count
  EXPECT_EQ(cash(1, 4), 7);
  EXPECT_EQ(cash(1, 6), 1);
  EXPECT_EQ(c->GetFutCnt(), 0);
  ASSERT_EQ(swp.ubound(1), 5);
  EXPECT_EQ(swp(1, 4), 2);
  // Day counts are read in either case but frequencies are not: act/360 gave code 2 above, while
  // quarterly gives 0 here.
  EXPECT_EQ(swp(2, 4), 0);  // quarterly in lower case does not read
  EXPECT_EQ(swp(1, 9), 3);
  // Code 4 is the swap's own 30/360. The third swap names ACT/360 for its floating leg and so gets
  // code 2.
  EXPECT_EQ(swp(1, 10), 4);  // no LiborBasis: the fixed day count
  EXPECT_EQ(swp(3, 9), 3);
  EXPECT_EQ(swp(3, 10), 2);
  EXPECT_EQ(swp(5, 2), ParseDateText("2036-01-22"));
  EXPECT_EQ(swp(1, 6), 2);
  EXPECT_EQ(swp(1, 7), 1);
  EXPECT_EQ(swp(1, 8), 0);
}

TEST_P(CurveManager, EntriesFromMarketDataCarryTheirNames) {
  Market m;
  m.futures = Future("2026-03-18", "2026-06-17", "96.30") +
              Future("2026-03-25", "2026-06-24", "96.31") +
              Future("2026-06-17", "2026-09-16", "96.40");
  m.swaps = "<Swap><Start>2026-01-20</Start><Maturity>2Y</Maturity><Value>0.0345</Value>"
            "<Frequency>Monthly</Frequency><Basis>30e/360</Basis></Swap>"
            "<Swap><Start>2026-01-20</Start><Maturity>3Y</Maturity><Value>0.0342</Value>"
            "<Frequency>Daily</Frequency><Basis>ACT/ACT</Basis></Swap>";
  cPQYCRV c;
  mgr.EntriesFromXML(m.xml(), c);
  // Entries are keyed by the maturity text as it stands in the document, whether that is a code, a
  // tenor or a date.
  EXPECT_EQ(c.dDepos->Keys(), (std::vector<std::string>{"ON", "1M", "2026-04-20"}));
  // The entry holds the name without its slash, so act/360 is stored as ACT360. The XML text
  // ACT360 is itself not recognised and leaves an empty name.
  EXPECT_EQ((*(*c.dDepos)["1M"].as<Dictionary>())["Basis"].toText(), "ACT360");
  EXPECT_EQ((*(*c.dDepos)["2026-04-20"].as<Dictionary>())["Basis"].toText(), "");
  // Two deliveries in March 2026 leave the later one under Mar26.
  EXPECT_EQ(c.dFutures->Keys(), (std::vector<std::string>{"Mar26", "Jun26"}));
  // The key is month and year, so the entry for 18 March is replaced by the one for 25 March while
  // the key keeps its place in the order.
  EXPECT_EQ((*(*c.dFutures)["Mar26"].as<Dictionary>())["Delivery"].toText(), "2026-03-25");
  auto swap = (*c.dSwaps)["2Y"].as<Dictionary>();
  // The whole text is compared, so the order of the fields is fixed as well. BusConv is filled in
  // although the XML has none, and no floating-leg fields appear because this swap names none.
  EXPECT_EQ(clsJson().toString(Variant(swap)),
            R"({"Start":"2026-01-20","Maturity":"2Y","Rate":0.0345,"Frequency":"MONTHLY",)"
            R"("Basis":"30E360","BusConv":"MF"})");
  EXPECT_EQ((*(*c.dSwaps)["3Y"].as<Dictionary>())["Frequency"].toText(), "");
}

TEST_P(CurveManager, CacheHandsOutTheSameObjectAndKeepsTheFirstCurve) {
  Market m;
  mgr.AddYcrv("k", m.xml());
  Ref<cPQYCRV> first = mgr.GetCrv("k");
  // The comparison is of pointers: the cache hands out the same object each time, so a change made
  // through one reference is seen through the others.
  EXPECT_EQ(mgr.GetCrv("k"), first);
  Market other;
  // The other document has a different valuation date, so its curve could not be mistaken for the
  // first one.
  other.header = "<Valuation>2026-02-02</Valuation>";
  mgr.AddYcrv("k", other.xml());
  mgr.AddYcrvfromXML("k", other.xml());
  EXPECT_EQ(mgr.GetCrv("k"), first);
  EXPECT_EQ(first->curveName, "k");

  auto mine = std::make_shared<cPQYCRV>();
  mgr.Cachecurve(mine, "k");
  // Unlike the two Add methods, Cachecurve replaces what is under the key. The old curve lives on
  // through first and can be cached again under another key.
  EXPECT_EQ(mgr.GetCrv("k"), mine);
  mgr.Cachecurve(first, "k2");
  EXPECT_EQ(mgr.curveCache().Keys(), (std::vector<std::string>{"k", "k2"}));
}

TEST_P(CurveManager, CurveKeyWithADocumentIsTheCombinedKey) {
  Market m;
  const std::string doc = m.xml();
  std::string key = "USD";
  Ref<cPQYCRV> c = mgr.GetCrv(key, doc);
  // GetCrv takes the key by reference and appends the document to it. A caller that goes on using
  // the variable therefore finds the cached curve, while plain USD is not in the cache.
  EXPECT_EQ(key, "USD" + doc);
  EXPECT_EQ(mgr.GetCrv(key), c);
  EXPECT_EQ(mgr.GetCrv("USD" + doc), c);
  EXPECT_FALSE(mgr.curveCache().Exists("USD"));

  std::string plain = "EUR";
  EXPECT_EQ(ErrorOf([&] { mgr.GetCrv(plain, "2026-01-15"); }), kObjectNotSet);
  // The key is changed even though the call raised, because the text was appended before the
  // lookup failed.
  EXPECT_EQ(plain, "EUR2026-01-15");
  EXPECT_EQ(ErrorOf([&] { mgr.GetCrv("EUR"); }), kObjectNotSet);
  // The one curve left is the first; neither failed lookup put an entry in the cache.
  EXPECT_EQ(mgr.curveCache().Count(), 1);
}

struct Fault {
  const char* what;
  std::function<void(Market&)> spoil;
  // An expected 0 means that the reader accepts the document. The two differ because the entries
  // reader also needs the currency, the settlement date, a root attribute and the swaps.
  int arraysError;   // AddYcrv
  int entriesError;  // AddYcrvfromXML
};

TEST_P(CurveManager, FaultyMarketDataRaisesAndCachesNothing) {
  const Fault faults[] = {
      {"no valuation", [](Market& m) { m.header = "<Currency>USD</Currency><Settlement>2026-01-20</Settlement>"; },
       kObjectNotSet, kObjectNotSet},
      {"no currency", [](Market& m) { m.header = "<Valuation>2026-01-15</Valuation><Settlement>2026-01-20</Settlement>"; },
       0, kObjectNotSet},
      {"no settlement", [](Market& m) { m.header = "<Valuation>2026-01-15</Valuation><Currency>USD</Currency>"; },
       0, kObjectNotSet},
      {"no root attribute", [](Market& m) { m.rootAttribute = ""; }, 0, kObjectNotSet},
      {"no deposits", [](Market& m) { m.deposits.clear(); }, kSubscriptOutOfRange, kTypeMismatch},
      {"no swaps", [](Market& m) { m.swaps.clear(); }, 0, kTypeMismatch},
      {"unreadable date", [](Market& m) { m.header = "<Valuation>someday</Valuation><Currency>USD</Currency><Settlement>2026-01-20</Settlement>"; },
       kTypeMismatch, kTypeMismatch},
      {"unreadable rate", [](Market& m) { m.deposits = "<Deposit><Start>2026-01-15</Start><Maturity>ON</Maturity><Value>high</Value><Basis>ACT/360</Basis></Deposit>"; },
       kTypeMismatch, kTypeMismatch},
      {"unrollable tenor", [](Market& m) { m.swaps = "<Swap><Start>2026-01-20</Start><Maturity>99999Y</Maturity><Value>0.03</Value><Frequency>Annual</Frequency><Basis>30/360</Basis></Swap>"; },
       kOverflow, kOverflow},
  };
  for (const auto& f : faults) {
    Market m;
    f.spoil(m);
    EXPECT_EQ(ErrorOf([&] { mgr.AddYcrv("k", m.xml()); }), f.arraysError) << f.what;
    EXPECT_EQ(ErrorOf([&] { mgr.AddYcrvfromXML("x", m.xml()); }), f.entriesError) << f.what;
    // Just x is checked, since every fault here makes the entries reader raise, while the array
    // reader accepts some of them and rightly caches k.
    EXPECT_FALSE(mgr.curveCache().Exists("x")) << f.what;
    // Removes a k that the array reader accepted. Otherwise the next faulty document would meet a
    // cached key and its error might never be raised.
    mgr.InvalidateAllCurves();
  }
  // Empty text, text that is not XML and XML with another root all end in the same error for both
  // readers.
  for (const char* text : {"", "not xml at all", "<Other/>"}) {
    EXPECT_EQ(ErrorOf([&] { mgr.AddYcrv("k", text); }), kObjectNotSet) << text;
    EXPECT_EQ(ErrorOf([&] { mgr.AddYcrvfromXML("k", text); }), kObjectNotSet) << text;
  }
  EXPECT_EQ(mgr.curveCache().Count(), 0);
}

TEST_P(CurveManager, InvalidationRemovesCurvesWithTheirRiskCurves) {
  Market m;
  mgr.AddYcrv("a", m.xml());
  mgr.AddYcrv("b", m.xml());
  mgr.CreateRiskCurvesYcrv("a");
  mgr.CreateRiskCurvesYcrv("b");
  // An unknown key is ignored without an error, and both curves stay.
  mgr.InvalidateCurve("missing");
  EXPECT_EQ(mgr.curveCache().Count(), 2);
  mgr.InvalidateCurve("a");
  EXPECT_EQ(mgr.curveCache().Keys(), std::vector<std::string>{"b"});
  // Risk curves are stored under the key of the curve they came from, so removing a must take its
  // risk curves too and leave those of b.
  EXPECT_EQ(mgr.riskCurveStore().Keys(), std::vector<std::string>{"b"});
  mgr.InvalidateAllCurves();
  EXPECT_EQ(mgr.curveCache().Count(), 0);
  EXPECT_EQ(mgr.riskCurveStore().Count(), 0);
}

TEST_P(CurveManager, SmallOperations) {
  EXPECT_EQ(mgr.GetUserYieldCurveList(), "");
  Market m;
  mgr.AddYcrvfromXML("USD", m.xml());
  mgr.AddYcrv("bare", m.xml());
  // Each item is key, currency and valuation date, joined by semicolons. The array reader keeps no
  // header, so the currency of bare is empty, but its date is still known.
  EXPECT_EQ(mgr.GetUserYieldCurveList(), "USD|USD|2026-01-15;bare||2026-01-15");

  const std::string path = std::string(KVFIN_TEST_DATA_DIR) + "/gbp_yieldcurve.xml";
  const std::string text = mgr.LoadYieldCurveFromFile(path);
  EXPECT_NE(text.find("GBP-SONIA"), std::string::npos);
  // The XML declaration is taken off the loaded text.
  EXPECT_EQ(text.find("<?xml"), std::string::npos);
  // A missing file and a readable file that is no yield curve both give empty text and not an
  // error, so callers have to test for it.
  EXPECT_EQ(mgr.LoadYieldCurveFromFile("/no/such/file.xml"), "");
  EXPECT_EQ(mgr.LoadYieldCurveFromFile(std::string(KVFIN_SOURCE_DIR) + "/README.md"), "");

  EXPECT_TRUE(mgr.setholidaydb("anything").isEmpty());
  Table hols = mgr.gethols("NYX");
  EXPECT_EQ(hols.lbound(1), 1);
  EXPECT_GT(hols.ubound(1), 300);
}

TEST_P(CurveManager, RegistryManagerServesTheRoots) {
  Market m;
  GlobalYCRVMGR()->AddYcrv("registry-curve", m.xml());
  // The roots reach the registry's manager, which has its own cache: the curve is found there and
  // not in the fixture's mgr.
  EXPECT_TRUE(cKVL().YC()->curveCache().Exists("registry-curve"));
  EXPECT_FALSE(mgr.curveCache().Exists("registry-curve"));
  // The fixture's mgr does not own this cache, so the test empties it itself.
  GlobalYCRVMGR()->InvalidateAllCurves();
}

// Runs each test above twice, once on the embedded store and once on pouchdb-server, with the
// store kind in the test name.
INSTANTIATE_TEST_SUITE_P(BothStores, CurveManager,
                         ::testing::Values(StoreKind::Embedded, StoreKind::Pouchdb),
                         StoreKindName);

}  // namespace
}  // namespace kvfin::test
