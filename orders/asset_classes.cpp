/*
 * Ties each asset-class code to its document group, its type text and the class holding its order
 * details. Lookups scan one constant table and return pointers into it. Reading and writing
 * details go through withDetails, which finds the object's real class by casting and hands it to a
 * generic lambda, so the same call compiles for each class.
 */
#include "orders/asset_classes.h"

#include <string>

#include "core/error.h"
#include "orders/order_details.h"

namespace kvfin {

namespace {
// A new row needs the array size changed here and in the header, and a branch in
// CreateOrderDetails. The pointers handed out stay valid because the table is never rebuilt.
const std::array<AssetClass, 8> kAssetClasses = {{
    {"BND", "BONDS", "instrument.bond"},
    {"FUT", "FUTURES", "instrument.future"},
    {"IRS", "IRS", "instrument.irs"},
    {"CDS", "CDS", "instrument.cds"},
    {"CASH", "CASH", "instrument.cash"},
    {"REPO", "REPO", "instrument.repo"},
    {"INFL", "INF", ""},
    {"EQUITY", "EQUITY", "instrument.equity"},
}};

// Calls f with the details object as its own class; false when it is none of the seven.
template <class F>
bool withDetails(const Ref<Object>& details, F&& f) {
  // The comma runs f and then returns true whatever f yields. A null details pointer fails each
  // cast and ends at false.
  if (auto p = std::dynamic_pointer_cast<cBondOrderdetails>(details)) return f(*p), true;
  if (auto p = std::dynamic_pointer_cast<cFutorderdetails>(details)) return f(*p), true;
  if (auto p = std::dynamic_pointer_cast<cIRSOrderdetails>(details)) return f(*p), true;
  if (auto p = std::dynamic_pointer_cast<cCDSOrderdetails>(details)) return f(*p), true;
  if (auto p = std::dynamic_pointer_cast<cRepoOrderdetails>(details)) return f(*p), true;
  if (auto p = std::dynamic_pointer_cast<cEquityOrderdetails>(details)) return f(*p), true;
  if (auto p = std::dynamic_pointer_cast<cCashorderdetails>(details)) return f(*p), true;
  return false;
}

[[noreturn]] void notDetails(const Ref<Object>& details) {
  raise(kObjectRequired, std::string("object required: an order details object, not ") +
                             (details ? details->className() : "nothing"));
}
}  // namespace

const std::array<AssetClass, 8>& AssetClasses() { return kAssetClasses; }

const AssetClass* AssetClassOfCode(std::string_view code) {
  for (const AssetClass& a : kAssetClasses)
    if (a.code == code) return &a;
  return nullptr;
}

const AssetClass* AssetClassOfGroup(std::string_view group) {
  for (const AssetClass& a : kAssetClasses)
    if (a.group == group) return &a;
  return nullptr;
}

// "REPO" and "INFL" give the same class, so the code cannot be told from the object afterwards.
Ref<Object> CreateOrderDetails(std::string_view code) {
  if (code == "BND") return std::make_shared<cBondOrderdetails>();
  if (code == "FUT") return std::make_shared<cFutorderdetails>();
  if (code == "IRS") return std::make_shared<cIRSOrderdetails>();
  if (code == "CDS") return std::make_shared<cCDSOrderdetails>();
  if (code == "CASH") return std::make_shared<cCashorderdetails>();
  if (code == "REPO" || code == "INFL") return std::make_shared<cRepoOrderdetails>();
  if (code == "EQUITY") return std::make_shared<cEquityOrderdetails>();
  return nullptr;
}

Ref<Dictionary> OrderDetailsJSONDict(const Variant& details) {
  Ref<Object> object = details.object();
  Ref<Dictionary> out;
  // The lambda passes its result out through the captured variable; when no class matches,
  // notDetails raises, so an unset dictionary is not returned from that path.
  if (!withDetails(object, [&](const auto& d) { out = d.createJSONDict(); })) notDetails(object);
  return out;
}

// Takes the details by non-const reference, as the object is filled in place. The class is checked
// before the dictionary: a wrong object is reported even when detailsDict is null too.
void FillOrderDetails(const Ref<Object>& details, const Ref<Dictionary>& detailsDict) {
  if (!withDetails(details, [&](auto& d) { d.initFromJSONDict(detailsDict); })) notDetails(details);
}

}  // namespace kvfin
