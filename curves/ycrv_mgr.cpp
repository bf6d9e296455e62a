/*
 * Keeps the cache of yield curves and fills it from market-data XML text. A lookup that misses
 * goes through AddYcrv, which reads the valuation date and the instrument arrays, runs the build
 * step and files the finished curve last. The listing walks the same cache, and dropping a curve
 * also drops the risk set kept under its key.
 */
#include "curves/ycrv_mgr.h"

#include <cmath>
#include <cstdio>

#include "core/calendar.h"
#include "core/date_text.h"
#include "core/day_number.h"
#include "core/error.h"
#include "core/xml.h"
#include "curves/market_xml.h"
#include "curves/pqycrv.h"

namespace kvfin {

namespace {

// Floor drops the time of day: 10.75 gives day 10, and -0.25 gives day -1, where a plain cast
// would give 0.
std::string isoDate(double dayNumber) {
  int year = 0, month = 0, day = 0;
  CivilFromDayNumber(static_cast<long>(std::floor(dayNumber)), year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

}  // namespace

cYCRVMGR::cYCRVMGR()
    : curves_(std::make_shared<Dictionary>()), riskCurves_(std::make_shared<Dictionary>()) {}

Ref<cPQYCRV> cYCRVMGR::GetCrv(std::string& sKey, const std::string& evaldate) {
  if (!evaldate.empty()) sKey += evaldate;
  if (!curves_->Exists(sKey)) AddYcrv(sKey, evaldate, {});
  // The find cannot come back null here: AddYcrv has either filed the key or raised.
  return curves_->find(sKey)->as<cPQYCRV>();
}

// Works on a copy because the other overload takes a key it may write to.
Ref<cPQYCRV> cYCRVMGR::GetCrv(const std::string& sKey) {
  std::string key = sKey;
  return GetCrv(key, std::string());
}

void cYCRVMGR::Cachecurve(const Ref<cPQYCRV>& YC, const std::string& ycname) {
  if (Variant* present = curves_->find(ycname))
    *present = Variant(YC);
  else
    curves_->Add(ycname, Variant(YC));
}

void cYCRVMGR::AddYcrv(const std::string& sKey, const std::string& YC, const std::string&) {
  if (curves_->Exists(sKey)) return;
  XmlDocument doc = ParseMarketXml(YC);
  auto curve = std::make_shared<cPQYCRV>();
  curve->d_v = ParseDateText(RequiredText(doc.node(), "YieldCurve/Header/Valuation"));
  Arrays arrays = ArraysFromXML(YC);
  curve->cash_crv = Variant(arrays.deposits);
  if (arrays.swaps) curve->swp_crv = Variant(arrays.swaps);
  curve->fut_crv = Variant(arrays.futures);
  curve->hl = Variant(std::make_shared<Table>(LoadHolidayFile("NYX")));
  // Must run before the Add below, so that a failed build leaves no half-made curve in the cache.
  BuildCurve(*curve);
  curve->curveName = sKey;
  curves_->Add(sKey, Variant(curve));
}

void cYCRVMGR::InvalidateCurve(const std::string& sKey) {
  if (!curves_->Exists(sKey)) return;
  curves_->Remove(sKey);
  if (riskCurves_->Exists(sKey)) riskCurves_->Remove(sKey);
}

void cYCRVMGR::InvalidateAllCurves() {
  curves_->RemoveAll();
  riskCurves_->RemoveAll();
}

std::string cYCRVMGR::GetUserYieldCurveList() {
  std::string list;
  for (const auto& entry : *curves_) {
    list += entry.key;
    // An entry that is not a curve is listed by its key alone; a curve without a text currency
    // gives "key||date".
    if (auto curve = entry.value.as<cPQYCRV>()) {
      const Variant currency = curve->ccy();
      list += "|" + (currency.isText() ? *currency.textIf() : std::string()) + "|" +
              isoDate(curve->d_v);
    }
    list += ";";
  }
  // Each entry ended with ";", so the last one is cut; the test matters because pop_back on an
  // empty string is undefined.
  if (!list.empty()) list.pop_back();
  return list;
}

std::string cYCRVMGR::LoadYieldCurveFromFile(const std::string& InputTag) {
  try {
    return XmlDocument::load(InputTag).xml();
  } catch (...) {
    return {};
  }
}

Variant cYCRVMGR::setholidaydb(const std::string&) { return {}; }

Table cYCRVMGR::gethols(const std::string& ccy) { return LoadHolidayCalendar(ccy); }

}  // namespace kvfin
