// The curve-building name tables of the yield curve object: interpolation (I), swap
// interpolation (S), futures splice (F) and compounding (C) names and their codes, as curve
// documents and callers write them. I, S and F compare the name in upper case; C compares it
// exactly (and also reads the old spelling "QUATERLY" as 3). Code to name gives the table's
// name, or empty text for a code outside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvfin {

// I: 1 LINEARDISCFACT, 2 LINEARSPOTRATES, 3 EXPONENTIAL; other names 0.
std::int16_t InterpCode(std::string_view name);
std::string InterpName(std::int16_t code);

// S: 1 CONSTFORWARDRATES, 2 LINEARSWAPRATES, 3 LINEARFORWARDRATES, 4 LINEARFORWARDRATESV2,
// 5 QUADFORWARDRATES; other names 2 (linear swap rates), not 0.
std::int16_t SwapInterpCode(std::string_view name);
std::string SwapInterpName(std::int16_t code);

// F: 1 PREVSPOT, 2 NEXTFWDRATE; other names 0.
std::int16_t FutSpliceCode(std::string_view name);
std::string FutSpliceName(std::int16_t code);

// C: 1 ANNUAL, 2 SEMIANNUAL, 3 QUARTERLY, 4 MONTHLY, 5 DAILY, 6 CONTINUOUS, 7 SIMPLEINTRATE,
// 8 DISCRATEBASIS; other names 0.
std::int16_t CompMethCode(std::string_view name);
std::string CompMethName(std::int16_t code);

}  // namespace kvfin
