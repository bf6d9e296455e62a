// Risk curves: the base curve rebuilt once per instrument with that instrument's rate moved
// by one basis point, kept as a set under the base curve's key.
#include <string>

#include "core/error.h"
#include "curves/curve_build.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace kvfin {

namespace {

constexpr double kBump = 0.0001;

// A working copy of an optional table (an unallocated one when the field holds none).
Table copyOf(const Variant& field) {
  Ref<Table> table = CurveTable(field);
  return table ? *table : Table();
}

// Rows 1.. of a table (none when it has no rows numbered from 1).
long lastRow(const Table& table) { return table.allocated() ? table.ubound(1) : 0; }

}  // namespace

Ref<cPQYCRV> cYCRVMGR::NewRiskCurve(const std::string& key, const Variant& table) {
  auto curve = std::make_shared<cPQYCRV>();
  curve->curveName = key;
  curve->return_ratedf_obj = table;
  return curve;
}

Variant cYCRVMGR::CreateRiskCurvesYcrv(const std::string& sKey) {
  const Variant* cached = curves_->find(sKey);
  if (!cached) return {};
  Ref<cPQYCRV> base = cached->as<cPQYCRV>();
  if (riskCurves_->Exists(sKey)) riskCurves_->Remove(sKey);
  if (!base) raise(kObjectRequired, "the curve cached under \"" + sKey + "\" is not a curve");

  Table cash = *RequireCurveTable(base->cash_crv, "deposit array");
  Table swp = *RequireCurveTable(base->swp_crv, "swap array");
  Table fut = copyOf(base->fut_crv);
  const Table hl = copyOf(base->hl);

  auto set = std::make_shared<Dictionary>();
  // Moves column 3 of one row by delta, builds, and moves it back by the opposite change.
  auto riskCurve = [&](Table& bumped, long row, double delta, const char* prefix) {
    bumped(row, 3) += delta;
    Variant table = BuildDiscountTable(*base, cash, fut, swp, hl);
    bumped(row, 3) -= delta;
    std::string key = prefix + std::to_string(row);
    set->Add(key, Variant(NewRiskCurve(key, table)));
  };
  for (long i = 1; i <= lastRow(cash); ++i) riskCurve(cash, i, -kBump, "D");
  for (long i = 1; i <= lastRow(fut); ++i) riskCurve(fut, i, +kBump, "F");
  for (long i = 1; i <= lastRow(swp); ++i) riskCurve(swp, i, -kBump, "S");
  riskCurves_->Add(sKey, Variant(set));
  return {};
}

// The store is read with the adding reads, as callers of the risk sets expect: a base key
// with no set keeps an empty entry (later requests fail the same way until the set is
// created again or cleared), and so does a risk key that the set does not hold.
Ref<cPQYCRV> cYCRVMGR::GetRiskCurve(const std::string& sBaseCurveKey,
                                    const std::string& sRiskCrvKey) {
  if (!riskCurves_->Exists(sBaseCurveKey)) CreateRiskCurvesYcrv(sBaseCurveKey);
  Ref<Dictionary> set = (*riskCurves_)[sBaseCurveKey].as<Dictionary>();
  if (!set)
    raise(kObjectRequired, "no risk curves for \"" + sBaseCurveKey +
                               "\": build them with CreateRiskCurvesYcrv once the curve is cached");
  Ref<cPQYCRV> curve = (*set)[sRiskCrvKey].as<cPQYCRV>();
  if (!curve)
    raise(kObjectRequired, "the curve \"" + sBaseCurveKey + "\" has no risk curve \"" +
                               sRiskCrvKey + "\"");
  return curve;
}

}  // namespace kvfin
