// The curve manager's reading of market-data XML into instrument arrays, and the curve build
// step every building operation shares.
#include "core/date_text.h"
#include "core/error.h"
#include "curves/curve_build.h"
#include "curves/market_xml.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace kvfin {

namespace {

// The date of a child element's text (13 when it does not read).
double childDate(const XmlNode& node, const char* name) {
  return ParseDateText(ChildText(node, name));
}

// The result is a plain reference without ownership, so the field must keep its table for as long
// as the reference is used.
const Table& tableOr(const Variant& field, const Table& otherwise) {
  Ref<Table> table = CurveTable(field);
  return table ? *table : otherwise;
}

}  // namespace

// Works on the text alone and touches no curve. Deposits are required; without futures a
// placeholder table is returned, and without swaps out.swaps stays unset.
cYCRVMGR::Arrays cYCRVMGR::ArraysFromXML(const std::string& text) {
  XmlDocument doc = ParseMarketXml(text);
  Arrays out;

  const auto deposits = doc.selectNodes("YieldCurve/Deposits/Deposit");
  if (deposits.empty())
    raise(kSubscriptOutOfRange, "the market data has no deposit (YieldCurve/Deposits/Deposit)");
  out.deposits = std::make_shared<Table>(1, static_cast<long>(deposits.size()), 1, 6);
  Table& cash = *out.deposits;
  long r = 0;
  for (const XmlNode& d : deposits) {
    ++r;
    cash(r, 1) = childDate(d, "Start");
    const std::string maturity = ChildText(d, "Maturity");
    // A maturity ending in a capital N, such as ON, is rolled one day from the row's start, so
    // column 1 must be filled before column 2.
    const bool overnight = !maturity.empty() && maturity.back() == 'N';
    if (overnight || IsTenorText(maturity))
      cash(r, 2) = RollByTenor(cash(r, 1), overnight ? "1D" : maturity);
    else
      cash(r, 2) = ParseDateText(maturity);
    cash(r, 3) = ChildNumber(d, "Value");
    cash(r, 4) = 7;
    // An unknown basis does not raise; it is stored as code 0.
    cash(r, 5) = XmlDayCountCode(ChildText(d, "Basis"));
    cash(r, 6) = 1;
  }

  const auto futures = doc.selectNodes("YieldCurve/Futures/Future");
  if (futures.empty()) {
    // Rows run from 0 to 0, so the upper bound reads 0, meaning no futures.
    out.futures = std::make_shared<Table>(0, 0, 1, 6);
  } else {
    out.futures = std::make_shared<Table>(1, static_cast<long>(futures.size()), 1, 6);
    Table& fut = *out.futures;
    r = 0;
    for (const XmlNode& f : futures) {
      ++r;
      fut(r, 1) = childDate(f, "Delivery");
      fut(r, 2) = childDate(f, "Maturity");
      // Turns a price into a rate as a fraction: price 95.25 with convexity 0.05 gives (100 -
      // 95.3) / 100 = 0.047.
      fut(r, 3) = (100 - (ChildNumber(f, "Value") + ChildNumber(f, "Convexity"))) / 100;
      fut(r, 4) = 7;
      fut(r, 5) = XmlDayCountCode(ChildText(f, "Basis"));
      fut(r, 6) = 1;
    }
  }

  const auto swaps = doc.selectNodes("YieldCurve/Swaps/Swap");
  if (swaps.empty()) return out;
  out.swaps = std::make_shared<Table>(1, static_cast<long>(swaps.size()), 1, 10);
  Table& swp = *out.swaps;
  r = 0;
  for (const XmlNode& s : swaps) {
    ++r;
    swp(r, 1) = childDate(s, "Start");
    const std::string maturity = ChildText(s, "Maturity");
    swp(r, 2) = IsTenorText(maturity) ? RollByTenor(swp(r, 1), maturity) : ParseDateText(maturity);
    swp(r, 3) = ChildNumber(s, "Value");
    swp(r, 4) = XmlFreqCode(ChildText(s, "Frequency"));
    swp(r, 5) = XmlDayCountCode(ChildText(s, "Basis"));
    swp(r, 6) = 2;
    swp(r, 7) = 1;
    swp(r, 8) = 0;
    XmlNode liborFrequency = s.child("LiborFrequency");
    XmlNode liborBasis = s.child("LiborBasis");
    // The default applies only when the element is absent. One that is present with unknown text
    // gives 0, not 3 (quarterly).
    swp(r, 9) = liborFrequency ? XmlFreqCode(liborFrequency.text()) : 3;
    // Falls back to the fixed day count, so column 5 must be set first.
    swp(r, 10) = liborBasis ? XmlDayCountCode(liborBasis.text()) : swp(r, 5);
  }
  return out;
}

// Fields without a table are passed as an empty one. The result is assigned only after the build
// returns, so a build that raises leaves the previous discount table in place.
void cYCRVMGR::BuildCurve(cPQYCRV& curve) {
  static const Table kNone;
  curve.return_ratedf_obj =
      BuildDiscountTable(curve, tableOr(curve.cash_crv, kNone), tableOr(curve.fut_crv, kNone),
                         tableOr(curve.swp_crv, kNone), tableOr(curve.hl, kNone));
}

}  // namespace kvfin
