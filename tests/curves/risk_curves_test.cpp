// Risk curves on both stores: keys and their order, the direction of each bump, the base curve
// left as it was, rebuilding and the failures.
#include <gtest/gtest.h>

#include "core/registry.h"
#include "curves/fc_interface.h"
#include "tests/curves/curve_env.h"

namespace kvfin::test {
namespace {

// Three deposits and five swaps.
const char* kSmallCurve =
    "<YieldCurve name=\"SMALL\"><Header><Valuation>2026-01-15</Valuation><Currency>USD</Currency>"
    "<Settlement>2026-01-20</Settlement></Header><Deposits>"
    "<Deposit><Start>2026-01-15</Start><Maturity>ON</Maturity><Value>0.0364</Value><Basis>ACT/360</Basis></Deposit>"
    "<Deposit><Start>2026-01-20</Start><Maturity>1M</Maturity><Value>0.0369</Value><Basis>ACT/360</Basis></Deposit>"
    "<Deposit><Start>2026-01-20</Start><Maturity>3M</Maturity><Value>0.0372</Value><Basis>ACT/360</Basis></Deposit>"
    "</Deposits><Swaps>"
    "<Swap><Start>2026-01-20</Start><Maturity>2Y</Maturity><Value>0.0345</Value><Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>"
    "<Swap><Start>2026-01-20</Start><Maturity>3Y</Maturity><Value>0.0342</Value><Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>"
    "<Swap><Start>2026-01-20</Start><Maturity>5Y</Maturity><Value>0.0350</Value><Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>"
    "<Swap><Start>2026-01-20</Start><Maturity>7Y</Maturity><Value>0.0362</Value><Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>"
    "<Swap><Start>2026-01-20</Start><Maturity>10Y</Maturity><Value>0.0377</Value><Frequency>Semiannual</Frequency><Basis>30/360</Basis></Swap>"
    "</Swaps></YieldCurve>";

class RiskCurves : public CurveStoreTest {
 protected:
  // The facade's build of a curve's arrays with one rate moved.
  Table BumpedBuild(const cPQYCRV& c, char kind, long row, double delta) {
    Table cash = TableOf(c.cash_crv), fut = TableOf(c.fut_crv), swp = TableOf(c.swp_crv);
    Table& t = kind == 'D' ? cash : kind == 'F' ? fut : swp;
    t(row, 3) += delta;
    return registry::instance<cFCInterface>()->GenerateSwapCurve(
        c.d_v, cash, fut, swp, c.boot_swap, c.boot_intrp, c.fut_splice, c.rate_basis,
        c.acc_rate, TableOf(c.hl), c.method_gen, c.min_years, c.extend_method, c.sprd,
        c.sprdtype, c.table_type);
  }
  static double DfAt(const Table& t, double date) {
    for (long i = t.lbound(1); i <= t.ubound(1); ++i)
      if (t(i, 1) == date) return t(i, 2);
    ADD_FAILURE() << "no row for " << date;
    return 0;
  }
};

TEST_P(RiskCurves, KeysRunOverDepositsFuturesAndSwapsInOrder) {
  mgr.AddYcrv("small", kSmallCurve);
  mgr.CreateRiskCurvesYcrv("small");
  EXPECT_EQ(mgr.riskCurveStore().find("small")->as<Dictionary>()->Keys(),
            (std::vector<std::string>{"D1", "D2", "D3", "S1", "S2", "S3", "S4", "S5"}));

  mgr.AddYcrvfromXML("usd", SampleXml("usd_yieldcurve.xml"));
  mgr.CreateRiskCurvesYcrv("usd");
  std::vector<std::string> expected;
  for (int i = 1; i <= 16; ++i) expected.push_back("D" + std::to_string(i));
  for (int i = 1; i <= 8; ++i) expected.push_back("F" + std::to_string(i));
  for (int i = 1; i <= 14; ++i) expected.push_back("S" + std::to_string(i));
  EXPECT_EQ(mgr.riskCurveStore().find("usd")->as<Dictionary>()->Keys(), expected);
}

TEST_P(RiskCurves, EachRiskCurveIsTheBuildWithOneRateMoved) {
  mgr.AddYcrvfromXML("usd", SampleXml("usd_yieldcurve.xml"));
  Ref<cPQYCRV> base = mgr.GetCrv("usd");
  // Deposit and swap rates go down by a basis point, futures' implied rates up.
  const struct {
    const char* key;
    char kind;
    long row;
    double delta;
  } cases[] = {{"D2", 'D', 2, -1e-4}, {"D5", 'D', 5, -1e-4}, {"F1", 'F', 1, 1e-4},
               {"F8", 'F', 8, 1e-4},  {"S3", 'S', 3, -1e-4}, {"S14", 'S', 14, -1e-4}};
  for (const auto& c : cases) {
    Ref<cPQYCRV> risk = mgr.GetRiskCurve("usd", c.key);
    EXPECT_EQ(risk->curveName, c.key);
    EXPECT_EQ(risk->d_v, 0);
    EXPECT_EQ(risk->dDepos->Count(), 0);
    EXPECT_TRUE(risk->cash_crv.isEmpty());
    EXPECT_TRUE(SameTable(TableOf(risk->return_ratedf_obj), BumpedBuild(*base, c.kind, c.row, c.delta)))
        << c.key;
    EXPECT_FALSE(SameTable(TableOf(risk->return_ratedf_obj), TableOf(base->return_ratedf_obj)))
        << c.key;
  }
  // A lower deposit rate raises the discount factor at its maturity; a higher futures rate
  // lowers the one at the future's maturity.
  const Table& cash = TableOf(base->cash_crv);
  const Table& fut = TableOf(base->fut_crv);
  const Table& baseTable = TableOf(base->return_ratedf_obj);
  EXPECT_GT(DfAt(TableOf(mgr.GetRiskCurve("usd", "D5")->return_ratedf_obj), cash(5, 2)),
            DfAt(baseTable, cash(5, 2)));
  EXPECT_LT(DfAt(TableOf(mgr.GetRiskCurve("usd", "F3")->return_ratedf_obj), fut(3, 2)),
            DfAt(baseTable, fut(3, 2)));
}

TEST_P(RiskCurves, BaseCurveIsLeftAsItWas) {
  mgr.AddYcrvfromXML("usd", SampleXml("usd_yieldcurve.xml"));
  Ref<cPQYCRV> base = mgr.GetCrv("usd");
  const Table cash = TableOf(base->cash_crv), fut = TableOf(base->fut_crv),
              swp = TableOf(base->swp_crv), df = TableOf(base->return_ratedf_obj);
  mgr.CreateRiskCurvesYcrv("usd");
  EXPECT_EQ(mgr.GetCrv("usd"), base);
  EXPECT_TRUE(SameTable(TableOf(base->cash_crv), cash));
  EXPECT_TRUE(SameTable(TableOf(base->fut_crv), fut));
  EXPECT_TRUE(SameTable(TableOf(base->swp_crv), swp));
  EXPECT_TRUE(SameTable(TableOf(base->return_ratedf_obj), df));
  EXPECT_EQ(base->curveName, "usd");
}

TEST_P(RiskCurves, RebuildReplacesTheSetAndCurvesHandedOutStayValid) {
  mgr.AddYcrv("small", kSmallCurve);
  Ref<cPQYCRV> before = mgr.GetRiskCurve("small", "S2");
  const Table table = TableOf(before->return_ratedf_obj);
  mgr.CreateRiskCurvesYcrv("small");
  Ref<cPQYCRV> after = mgr.GetRiskCurve("small", "S2");
  EXPECT_NE(before, after);
  EXPECT_TRUE(SameTable(TableOf(before->return_ratedf_obj), table));
  EXPECT_TRUE(SameTable(TableOf(after->return_ratedf_obj), table));

  // Replacing the base curve does not refresh the set; a rebuild does.
  mgr.Cachecurve(std::make_shared<cPQYCRV>(), "small");
  EXPECT_EQ(mgr.GetRiskCurve("small", "S2"), after);
}

TEST_P(RiskCurves, FailuresRaiseAndKeepAnEmptyEntry) {
  mgr.CreateRiskCurvesYcrv("missing");  // not cached: nothing happens
  EXPECT_EQ(mgr.riskCurveStore().Count(), 0);
  EXPECT_EQ(ErrorOf([&] { mgr.GetRiskCurve("missing", "D1"); }), kObjectRequired);
  EXPECT_EQ(mgr.riskCurveStore().Count(), 1);
  // The empty entry stays: caching the curve alone does not bring its risk curves.
  mgr.AddYcrv("missing", kSmallCurve);
  EXPECT_EQ(ErrorOf([&] { mgr.GetRiskCurve("missing", "D3"); }), kObjectRequired);
  mgr.CreateRiskCurvesYcrv("missing");
  EXPECT_EQ(mgr.GetRiskCurve("missing", "D3")->curveName, "D3");

  // An unknown risk key fails, and fails again, leaving an empty entry in the set.
  EXPECT_EQ(ErrorOf([&] { mgr.GetRiskCurve("missing", "D4"); }), kObjectRequired);
  EXPECT_EQ(ErrorOf([&] { mgr.GetRiskCurve("missing", "D4"); }), kObjectRequired);
  EXPECT_EQ(ErrorOf([&] { mgr.GetRiskCurve("missing", "F1"); }), kObjectRequired);
  EXPECT_EQ(mgr.riskCurveStore().find("missing")->as<Dictionary>()->Count(), 10);

  // A base curve without a swap array: the old set is gone and no new one is stored.
  auto noSwaps = std::make_shared<cPQYCRV>(*mgr.GetCrv("missing"));
  noSwaps->swp_crv = Variant();
  mgr.Cachecurve(noSwaps, "missing");
  EXPECT_EQ(ErrorOf([&] { mgr.CreateRiskCurvesYcrv("missing"); }), kTypeMismatch);
  EXPECT_FALSE(mgr.riskCurveStore().Exists("missing"));
}

INSTANTIATE_TEST_SUITE_P(BothStores, RiskCurves,
                         ::testing::Values(StoreKind::Embedded, StoreKind::Pouchdb),
                         StoreKindName);

}  // namespace
}  // namespace kvfin::test
