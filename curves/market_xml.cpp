/*
 * Reads market-data XML and translates its convention names into codes and curve-entry names.
 * ParseMarketXml rejects unusable documents first, then the child helpers pull text and numbers
 * from single elements. Names are found by way of the codes, and the codes are positions in the
 * constant tables. EntriesFromXML puts these together to fill a curve's dictionaries; dates and
 * tenors stay text there, so the curve's array builders have to run afterwards.
 */
#include "curves/market_xml.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/date_text.h"
#include "core/day_number.h"
#include "core/error.h"
#include "core/text.h"
#include "core/value.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace kvfin {

namespace {


struct XmlDayCount {
  const char* xml;
  const char* name;
};
// The position plus one is the day-count code, so reordering rows would change the codes written
// to the instrument arrays.
constexpr std::array<XmlDayCount, 5> kDayCounts = {{{"ACT/365", "ACT365"},
                                                    {"ACT/360", "ACT360"},
                                                    {"ACT/ACT", "ACTACT"},
                                                    {"30/360", "30360"},
                                                    {"30E/360", "30E360"}}};
constexpr std::array<const char*, 6> kFrequencies = {"Annual", "Semiannual", "Quarterly",
                                                     "Monthly", "Daily",  "Continuous"};
// Runs parallel to the first four items of kFrequencies. Daily (5) and Continuous (6) have no
// partner here, which is why XmlFreqName checks the upper limit.
constexpr std::array<const char*, 4> kFrequencyNames = {"ANNUAL", "SEMI-ANNUAL", "QUARTERLY",
                                                        "MONTHLY"};

}  // namespace

std::int16_t XmlDayCountCode(std::string_view text) {
  const std::string key = UpperAscii(text);
  for (std::size_t i = 0; i < kDayCounts.size(); ++i)
    if (key == kDayCounts[i].xml) return static_cast<std::int16_t>(i + 1);
  return 0;
}

std::int16_t XmlFreqCode(std::string_view text) {
  for (std::size_t i = 0; i < kFrequencies.size(); ++i)
    if (text == kFrequencies[i]) return static_cast<std::int16_t>(i + 1);
  return 0;
}

// Goes through the code, so text is matched as in XmlDayCountCode: "act/360" gives 2, and row 2 -
// 1 = 1 holds "ACT360".
std::string XmlDayCountName(std::string_view text) {
  std::int16_t code = XmlDayCountCode(text);
  return code ? kDayCounts[static_cast<std::size_t>(code - 1)].name : "";
}

std::string XmlFreqName(std::string_view text) {
  std::int16_t code = XmlFreqCode(text);
  if (code < 1 || code > static_cast<std::int16_t>(kFrequencyNames.size())) return {};
  return kFrequencyNames[static_cast<std::size_t>(code - 1)];
}

std::string FuturesTenor(double deliveryDate) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int year = 0, month = 0, day = 0;
  // The floor drops any time of day, so only the calendar day counts.
  CivilFromDayNumber(static_cast<long>(std::floor(deliveryDate)), year, month, day);
  char text[16];
  // Adding 100 before the second remainder keeps the two digits non-negative even for a negative
  // year: 2005 gives 05, and -5 gives 95.
  std::snprintf(text, sizeof text, "%s%02d", kMonths[month - 1], ((year % 100) + 100) % 100);
  return text;
}

XmlDocument ParseMarketXml(std::string_view text) {
  XmlDocument doc;
  std::string reason;
  if (!XmlDocument::tryParse(text, doc, reason))
    raise(kObjectNotSet, "the market data is not an XML document: " + reason);
  if (!doc.selectSingleNode("YieldCurve"))
    raise(kObjectNotSet, "the market data has no \"YieldCurve\" element");
  return doc;
}

std::string RequiredText(const XmlNode& from, std::string_view path) {
  XmlNode node = from.selectSingleNode(path);
  if (!node) raise(kObjectNotSet, "the market data has no \"" + std::string(path) + "\"");
  return node.text();
}

// A missing child and an empty one look the same here. Use RequiredText, or test the node itself,
// where the difference matters.
std::string ChildText(const XmlNode& node, std::string_view name) {
  return node.child(name).text();
}

double ChildNumber(const XmlNode& node, std::string_view name) {
  const std::string text = ChildText(node, name);
  double value = 0;
  if (!ParseNumber(text, value))
    raise(kTypeMismatch, "the market data's \"" + node.name() + "/" + std::string(name) +
                             "\" is not a number: \"" + text + "\"");
  return value;
}

// Adds to whatever the curve already holds and clears nothing. Unlike ArraysFromXML, it accepts a
// document without deposits.
void cYCRVMGR::EntriesFromXML(const std::string& text, cPQYCRV& curve) {
  XmlDocument doc = ParseMarketXml(text);
  for (const XmlNode& d : doc.selectNodes("YieldCurve/Deposits/Deposit")) {
    const std::string maturity = ChildText(d, "Maturity");
    curve.addDepo(maturity, ChildText(d, "Start"), maturity, ChildNumber(d, "Value"),
                  XmlDayCountName(ChildText(d, "Basis")));
  }
  for (const XmlNode& f : doc.selectNodes("YieldCurve/Futures/Future")) {
    const std::string delivery = ChildText(f, "Delivery");
    // The key holds only month and year, so two futures delivering in the same month share it and
    // the later one replaces the earlier.
    curve.addFuture(FuturesTenor(ParseDateText(delivery)), delivery, ChildText(f, "Maturity"),
                    ChildNumber(f, "Value"), ChildNumber(f, "Convexity"),
                    XmlDayCountName(ChildText(f, "Basis")));
  }
  for (const XmlNode& s : doc.selectNodes("YieldCurve/Swaps/Swap")) {
    const std::string maturity = ChildText(s, "Maturity");
    // The zeros and blanks make SwapEntry leave out the optional keys, so initSwapsfromDict later
    // uses floating frequency 3 and the fixed day count.
    curve.addSwap(maturity, ChildText(s, "Start"), maturity, ChildNumber(s, "Value"),
                  XmlFreqName(ChildText(s, "Frequency")), XmlDayCountName(ChildText(s, "Basis")),
                  "MF", 0, 0, "", "");
  }
}

}  // namespace kvfin
