// The asset-class codes of order instruments: for each code, the instrument group it is filed in
// within the order document, the trade instrument type text, and its order details class.
#pragma once

#include <array>
#include <string_view>

#include "core/dictionary.h"
#include "core/object.h"
#include "core/value.h"

namespace kvfin {

struct AssetClass {
  std::string_view code;      // inst_type: "BND", "FUT", ...
  std::string_view group;     // instrument group of the order document: "BONDS", ...
  std::string_view typeText;  // trade instrument type: "instrument.bond", ... ("" for "INFL")
};

// The eight codes in the fixed order of the groups in the order document.
const std::array<AssetClass, 8>& AssetClasses();
// The entry of a code or of a group name; nullptr when unknown (names are exact).
const AssetClass* AssetClassOfCode(std::string_view code);
const AssetClass* AssetClassOfGroup(std::string_view group);

// A new, empty order details object for a code ("INFL" gets a cRepoOrderdetails); nothing for an
// unknown code.
Ref<Object> CreateOrderDetails(std::string_view code);
// createJSONDict of whichever order details object details holds; fails with 424 when it holds
// none of the seven classes.
Ref<Dictionary> OrderDetailsJSONDict(const Variant& details);
// initFromJSONDict of an order details object; fails with 424 as above.
void FillOrderDetails(const Ref<Object>& details, const Ref<Dictionary>& detailsDict);

}  // namespace kvfin
