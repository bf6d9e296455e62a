// The yield curve object on its own: defaults, the name tables and their case rules,
// parameters, instrument entries, and reading a discount-factor table.
#include <gtest/gtest.h>

#include "core/class_factory.h"
#include "core/error.h"
#include "core/json.h"
#include "core/registry.h"
#include "core/roots.h"
#include "curves/curve_globals.h"
#include "curves/json_yc.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace kvfin {
namespace {

// Checks the curve object without a document store, from its defaults through its dictionaries to
// a hand-made discount-factor table. A curve holds its settings twice, as texts in `dParam` and as
// numeric codes in fields, and initParamsfromDCT derives the codes from the texts. Instruments
// likewise start as dictionary entries and become arrays only through the init calls, so reading
// counts or tables earlier is an error. The last case covers creation by class name and the shared
// instances.
std::vector<std::string> KeysOf(const Dictionary& d) { return d.Keys(); }

TEST(YieldCurve, FreshCurveHoldsTheDefaultCodesAndParameters) {
  cPQYCRV c;
  EXPECT_EQ(c.boot_swap, 5);
  EXPECT_EQ(c.boot_intrp, 3);
  EXPECT_EQ(c.fut_splice, 2);
  EXPECT_EQ(c.rate_basis, 2);
  EXPECT_EQ(c.acc_rate, 2);
  EXPECT_EQ(c.method_gen, 2);
  EXPECT_EQ(c.min_years, 0);
  EXPECT_EQ(c.extend_method, 1);
  EXPECT_EQ(c.sprdtype, 1);
  EXPECT_EQ(c.table_type, 3);
  EXPECT_EQ(c.d_v, 0);
  EXPECT_TRUE(c.cash_crv.isEmpty());
  EXPECT_TRUE(c.return_ratedf_obj.isEmpty());
  EXPECT_EQ(KeysOf(*c.dParam), (std::vector<std::string>{"INTERPMETHOD", "SWAPINTERP",
                                                          "FUTFITMETH", "COMPMETHOD",
                                                          "ACCMETHOD"}));
  EXPECT_EQ((*c.dParam)["INTERPMETHOD"].toText(), "EXPONENTIAL");
  EXPECT_EQ((*c.dParam)["SWAPINTERP"].toText(), "QUADFORWARDRATES");
  EXPECT_EQ((*c.dParam)["FUTFITMETH"].toText(), "NEXTFWDRATE");
  EXPECT_EQ((*c.dParam)["COMPMETHOD"].toText(), "SEMIANNUAL");
  EXPECT_EQ((*c.dParam)["ACCMETHOD"].toText(), "ACT360");
  // Each dictionary is allocated but empty, so entries can be added to a fresh curve straight
  // away.
  for (auto* d : {&c.dHeader, &c.dDepos, &c.dFutures, &c.dSwaps, &c.dFras, &c.dBonds})
    EXPECT_TRUE(*d && (*d)->Count() == 0);

  // Deriving the codes from the default texts must give the values the fields started with. For
  // example, QUADFORWARDRATES gives 5 and EXPONENTIAL gives 3, so the two sets of defaults agree.
  c.initParamsfromDCT();
  EXPECT_EQ(c.boot_swap, 5);
  EXPECT_EQ(c.boot_intrp, 3);
  EXPECT_EQ(c.fut_splice, 2);
  EXPECT_EQ(c.rate_basis, 2);
  EXPECT_EQ(c.acc_rate, 2);
}

struct NameCase {
  const char* table;
  const char* name;
  int code;
};

// The letters I, S and F pick their tables, and any other letter falls through to the compounding
// table, written as C in the cases.
int NameToCode(const NameCase& c) {
  std::string t = c.table;
  if (t == "I") return cPQYCRV::InterpName2val(c.name);
  if (t == "S") return cPQYCRV::SwapBMName2Val(c.name);
  if (t == "F") return cPQYCRV::FutSpliceName2val(c.name);
  return cPQYCRV::CompMethName2Val(c.name);
}

TEST(YieldCurve, NameTablesFollowTheirCaseRules) {
  // Tables I, S and F ignore case, but C is exact, so "semiannual" gives 0. Names are not trimmed,
  // as " EXPONENTIAL" shows. An unknown name gives 0 except in table S, where it gives 2, so a
  // misspelt swap method still selects a method.
  const NameCase cases[] = {
      {"I", "LINEARDISCFACT", 1}, {"I", "linearspotrates", 2}, {"I", "Exponential", 3},
      {"I", "CUBIC", 0},          {"I", " EXPONENTIAL", 0},    {"S", "CONSTFORWARDRATES", 1},
      {"S", "linearforwardratesv2", 4}, {"S", "QUADFORWARDRATES", 5}, {"S", "NOSUCH", 2},
      {"S", "", 2},               {"F", "prevspot", 1},        {"F", "NEXTFWDRATE", 2},
      {"F", "OTHER", 0},          {"C", "ANNUAL", 1},          {"C", "QUARTERLY", 3},
      {"C", "QUATERLY", 3},       {"C", "DISCRATEBASIS", 8},   {"C", "semiannual", 0},
      {"C", "CONTINUOUS", 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameToCode(c), c.code) << "table " << c.table << " name \"" << c.name << "\"";
  // Two spellings map to code 3, but the way back gives only "QUARTERLY", so a name does not
  // always survive the round trip.
  EXPECT_EQ(cPQYCRV::CompMethVal2Name(3), "QUARTERLY");
  EXPECT_EQ(cPQYCRV::InterpVal2Name(2), "LINEARSPOTRATES");
  EXPECT_EQ(cPQYCRV::SwapBMVal2Name(4), "LINEARFORWARDRATESV2");
  EXPECT_EQ(cPQYCRV::FutSpliceVal2Name(1), "PREVSPOT");
  for (std::int16_t bad : {0, -1, 9})
    EXPECT_EQ(cPQYCRV::CompMethVal2Name(bad), "") << bad;
  // Each of these codes is one past the highest in its table: 3 for interpolation, 5 for swaps and
  // 2 for futures. Out-of-range codes give an empty name and do not raise.
  EXPECT_EQ(cPQYCRV::InterpVal2Name(4), "");
  EXPECT_EQ(cPQYCRV::SwapBMVal2Name(6), "");
  EXPECT_EQ(cPQYCRV::FutSpliceVal2Name(3), "");
}

TEST(YieldCurve, SetParametersSetsCodesAndRecordsTheTextsGiven) {
  cPQYCRV c;
  // The arguments run in the order of the parameter keys: interpolation, swap, futures,
  // compounding, accrual. Blank ones leave both code and text alone.
  c.setParameters("lineardiscfact", " ", "", "quarterly", "ACT/365");
  EXPECT_EQ(c.boot_intrp, 1);               // table I ignores case
  EXPECT_EQ(c.boot_swap, 5);                // blank: unchanged
  EXPECT_EQ(c.fut_splice, 2);               // empty: unchanged
  // An unrecognised name is not ignored like a blank one: it sets the code to 0, and its text is
  // still recorded below.
  EXPECT_EQ(c.rate_basis, 0);               // table C is exact
  EXPECT_EQ(c.acc_rate, 1);
  EXPECT_EQ((*c.dParam)["INTERPMETHOD"].toText(), "lineardiscfact");
  EXPECT_EQ((*c.dParam)["SWAPINTERP"].toText(), "QUADFORWARDRATES");
  EXPECT_EQ((*c.dParam)["COMPMETHOD"].toText(), "quarterly");
  EXPECT_EQ((*c.dParam)["ACCMETHOD"].toText(), "ACT/365");
  EXPECT_EQ(c.dParam->Count(), 5);  // replaced in place
}

TEST(YieldCurve, ParametersMissingFromTheDictionaryReadAsEmptyNames) {
  cPQYCRV c;
  // The defaults are thrown away, leaving one key, so the other four lookups find nothing.
  c.dParam = std::make_shared<Dictionary>();
  c.dParam->Add("ACCMETHOD", "30/360");
  c.initParamsfromDCT();
  EXPECT_EQ(c.boot_intrp, 0);
  // An empty name takes each table's fallback, which is 2 for the swap method and 0 for the other
  // three.
  EXPECT_EQ(c.boot_swap, 2);
  EXPECT_EQ(c.fut_splice, 0);
  EXPECT_EQ(c.rate_basis, 0);
  EXPECT_EQ(c.acc_rate, 4);
  // Looking up a missing key adds it, so initParamsfromDCT changes the dictionary it reads. The
  // four new keys follow ACCMETHOD in the order they were looked up.
  EXPECT_EQ(KeysOf(*c.dParam), (std::vector<std::string>{"ACCMETHOD", "INTERPMETHOD",
                                                          "SWAPINTERP", "FUTFITMETH",
                                                          "COMPMETHOD"}));
}

TEST(YieldCurve, HeaderAndEntriesKeepTheirKeyOrderAndReplaceInPlace) {
  cPQYCRV c;
  c.setheader("USD-SOFR", "USD", "2026-01-15", "2026-01-20");
  EXPECT_EQ(KeysOf(*c.dHeader),
            (std::vector<std::string>{"@name", "Currency", "Valuation", "Settlement"}));
  EXPECT_EQ(c.ccy().toText(), "USD");
  c.AddHeaderVal("Currency", "EUR");
  EXPECT_EQ(c.ccy().toText(), "EUR");
  EXPECT_EQ(c.dHeader->Count(), 4);

  c.addDepo("1M", "2026-01-20", "1M", 0.037, "ACT360");
  c.addDepo("3M", "2026-01-20", "3M", 0.038, "ACT360");
  // The second "1M" replaces the whole entry but keeps its first position, so the order stays 1M,
  // 3M while the rate becomes 0.036.
  c.addDepo("1M", "2026-01-20", "1M", 0.036, "ACT365");
  EXPECT_EQ(KeysOf(*c.dDepos), (std::vector<std::string>{"1M", "3M"}));
  auto first = (*c.dDepos)["1M"].as<Dictionary>();
  EXPECT_EQ(KeysOf(*first), (std::vector<std::string>{"Start", "Maturity", "Rate", "Basis"}));
  EXPECT_EQ((*first)["Rate"].toDouble(), 0.036);

  c.addFuture("Mar26", "2026-03-18", "2026-06-17", 96.3, 0.001, "ACT360");
  EXPECT_EQ(KeysOf(*(*c.dFutures)["Mar26"].as<Dictionary>()),
            (std::vector<std::string>{"Delivery", "Maturity", "Price", "Convexity", "Basis"}));

  c.addSwap("2Y", "2026-01-20", "2Y", 0.035, "SEMI-ANNUAL", "30360", "MF");
  // The optional swap fields are stored only when given. The 2Y swap passes none and has six
  // members. This one passes spread, reset rate and floating frequency and has nine, because the
  // blank last argument adds no key.
  c.addSwap("5Y", "2026-01-20", "5Y", 0.036, "ANNUAL", "ACT360", "MF", 0.001, 0.04, "QUARTERLY",
            " ");
  EXPECT_EQ(KeysOf(*(*c.dSwaps)["2Y"].as<Dictionary>()),
            (std::vector<std::string>{"Start", "Maturity", "Rate", "Frequency", "Basis",
                                      "BusConv"}));
  EXPECT_EQ(KeysOf(*(*c.dSwaps)["5Y"].as<Dictionary>()),
            (std::vector<std::string>{"Start", "Maturity", "Rate", "Frequency", "Basis",
                                      "BusConv", "SwapSpread", "ResetRate", "FloatFreq"}));
}

TEST(YieldCurve, JsonCurveInputBuildsTheSameEntries) {
  cPQYCRV c;
  cJSonYC j;
  // The zero spread and empty frequency are passed to both classes, so the comparison also covers
  // how each treats values that count as not given.
  c.addSwap("5Y", "2026-01-20", "5Y", 0.036, "ANNUAL", "ACT360", "MF", 0, 0.04, "", "ACT360");
  j.addSwap("5Y", "2026-01-20", "5Y", 0.036, "ANNUAL", "ACT360", "MF", 0, 0.04, "", "ACT360");
  c.addDepo("ON", "2026-01-15", "ON", 0.0364, "ACT360");
  j.addDepo("ON", "2026-01-15", "ON", 0.0364, "ACT360");
  // The repeated deposit must replace the first one, or the JSON text would no longer match the
  // curve's single entry.
  j.addDepo("ON", "2026-01-15", "ON", 0.0364, "ACT360");
  c.addFuture("Mar26", "2026-03-18", "2026-06-17", 96.3, 0.001, "ACT360");
  j.addFuture("Mar26", "2026-03-18", "2026-06-17", 96.3, 0.001, "ACT360");
  clsJson json;
  // Comparing JSON text checks key order as well as values. The input's dictionaries are copied
  // into shared ones because a Variant is built here from a shared pointer.
  EXPECT_EQ(json.toString(Variant(c.dSwaps)), json.toString(Variant(std::make_shared<Dictionary>(j.swaps()))));
  EXPECT_EQ(json.toString(Variant(c.dDepos)), json.toString(Variant(std::make_shared<Dictionary>(j.deposits()))));
  EXPECT_EQ(json.toString(Variant(c.dFutures)), json.toString(Variant(std::make_shared<Dictionary>(j.futures()))));
  j.AddHeaderVal("Currency", "USD");
  j.AddHeaderVal("Currency", "GBP");
  j.addParams("ACCMETHOD", "ACT365");
  EXPECT_EQ(j.GetHeaders()->Count(), 1);
  EXPECT_EQ((*j.GetHeaders())["Currency"].toText(), "GBP");
  EXPECT_EQ((*j.GetParams())["ACCMETHOD"].toText(), "ACT365");
}

TEST(YieldCurve, CountsAndTablesBeforeABuildAreTypeMismatches) {
  cPQYCRV c;
  // Returns the number of a raised Error, or 0 when nothing is raised. Exceptions of other types
  // are not caught and fail the test.
  auto errorOf = [](auto f) {
    try {
      f();
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  };
  // Before a build the arrays are empty Variants, and reading a count or table from one raises; it
  // does not answer zero.
  EXPECT_EQ(errorOf([&] { c.GetDepCnt(); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { c.GetSwapCnt(); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { c.GetCrvDfstdArray(); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { c.GetFwrdRate(46040, 46100); }), kTypeMismatch);
  c.initDeposfromDict();  // no deposits: the array stays as it was
  c.initSwapsfromDict();
  EXPECT_TRUE(c.cash_crv.isEmpty());
  EXPECT_TRUE(c.swp_crv.isEmpty());
  c.initFuturesfromDict();  // no futures: the single zero row 0
  EXPECT_EQ(c.GetFutCnt(), 0);
  Ref<Table> fut = CurveTable(c.fut_crv);
  ASSERT_TRUE(fut);
  // The row sits at index 0, unlike the instrument rows that start at 1, so a loop from 1 to the
  // count skips it.
  EXPECT_EQ(fut->lbound(1), 0);
  for (long j = 1; j <= 6; ++j) EXPECT_EQ((*fut)(0, j), 0);
}

TEST(YieldCurve, DiscountFactorReadingKeepsOnlyStrictlyFallingRows) {
  cPQYCRV c;
  auto t = std::make_shared<Table>(1, 5, 1, 2);
  // Row 3 repeats 0.9999 and is dropped. Row 4 falls to 0.9998 and moves up into slot 3. Row 5
  // rises to 0.99985 and is dropped too. Rows are compared with the last one kept.
  const double rows[5][2] = {{46037, 1.0}, {46038, 0.9999}, {46039, 0.9999}, {46040, 0.9998},
                             {46041, 0.99985}};
  for (long i = 1; i <= 5; ++i) {
    (*t)(i, 1) = rows[i - 1][0];
    (*t)(i, 2) = rows[i - 1][1];
  }
  c.return_ratedf_obj = Variant(t);
  Table out = c.GetCrvDfstdArray();
  // The result keeps the input's five rows and fills the unused ones with zeros, so the upper
  // bound is not the number of usable rows.
  ASSERT_EQ(out.ubound(1), 5);
  const double expected[5][2] = {{46037, 1.0}, {46038, 0.9999}, {46040, 0.9998}, {0, 0}, {0, 0}};
  for (long i = 1; i <= 5; ++i) {
    EXPECT_EQ(out(i, 1), expected[i - 1][0]) << "row " << i;
    EXPECT_EQ(out(i, 2), expected[i - 1][1]) << "row " << i;
  }
  // A table whose factors fall row by row comes back whole; the forward rate reads it.
  (*t)(3, 2) = 0.99985;
  (*t)(5, 2) = 0.9997;
  // The curve shares the table `t`, so the edits above show without assigning it again. The
  // factors now read 1.0, 0.9999, 0.99985, 0.9998, 0.9997, and no row is dropped.
  out = c.GetCrvDfstdArray();
  EXPECT_EQ(out(5, 2), 0.9997);
  // The factor falls from 1.0 to 0.9997 between these dates, so the forward rate is positive.
  // Swapping the dates raises an error and does not return a negative rate.
  EXPECT_GT(c.GetFwrdRate(46037, 46041), 0);
  EXPECT_THROW(c.GetFwrdRate(46041, 46037), Error);
}

TEST(YieldCurve, ClassesAreCreatedByNameAndGlobalsAreThePerThreadInstances) {
  for (const char* name : {"cPQYCRV", "cYCRVMGR", "cJSonYC", "cFCInterface"})
    EXPECT_STREQ(CreateObject(name)->className(), name);
  // These compare pointers: repeated calls on one thread must return the same object, or curves
  // cached through one call would be missing from the next.
  EXPECT_EQ(GlobalYCRVMGR(), GlobalYCRVMGR());
  EXPECT_EQ(GlobalPQYCRV(), GlobalPQYCRV());
  EXPECT_EQ(GlobalFCInterface(), GlobalFCInterface());
  EXPECT_EQ(GlobalYCRVMGR(), registry::instance<cYCRVMGR>());
  // Both access objects hand out the shared manager and do not own one, so a curve cached through
  // either is visible through the global as well.
  cKVL kvl;
  cGKVL gkvl;
  EXPECT_EQ(kvl.YC(), GlobalYCRVMGR());
  EXPECT_EQ(kvl.YCFact(), GlobalYCRVMGR());
  EXPECT_EQ(gkvl.YCFact(), GlobalYCRVMGR());
}

}  // namespace
}  // namespace kvfin
