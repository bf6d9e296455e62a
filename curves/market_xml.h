// The convention names of market-data XML documents, which differ from the names curve
// documents use: day counts are written with a slash ("ACT/360") and compared in upper case;
// frequencies are written in words ("Semiannual") and compared exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/xml.h"

namespace kvfin {

// ACT/365 1, ACT/360 2, ACT/ACT 3, 30/360 4, 30E/360 5 (after upper-casing); others 0.
std::int16_t XmlDayCountCode(std::string_view text);
// Annual 1, Semiannual 2, Quarterly 3, Monthly 4, Daily 5, Continuous 6 (exact); others 0.
std::int16_t XmlFreqCode(std::string_view text);

// The curve-entry name of an XML day count (ACT/360 -> ACT360), empty for any other text.
std::string XmlDayCountName(std::string_view text);
// The curve-entry name of an XML frequency (Semiannual -> SEMI-ANNUAL; only Annual,
// Semiannual, Quarterly and Monthly), empty for any other text.
std::string XmlFreqName(std::string_view text);

// The tenor key of a future: its delivery date as month abbreviation and two-digit year
// (Mar26), in English.
std::string FuturesTenor(double deliveryDate);

// A market-data document parsed; text that is not XML with a "YieldCurve" root fails with 91.
XmlDocument ParseMarketXml(std::string_view text);
// The text of a required element below node; missing fails with 91 naming the path.
std::string RequiredText(const XmlNode& from, std::string_view path);
// The text of a child element (empty when there is none).
std::string ChildText(const XmlNode& node, std::string_view name);
// A child element's text as a number; text that is not a number fails with 13.
double ChildNumber(const XmlNode& node, std::string_view name);

}  // namespace kvfin
