/*
 * Translates between names and integer codes by position: index i of an array holds the name of
 * code i + 1, and both directions read the same array. Reordering an array, or inserting before
 * its end, would therefore renumber codes that curve objects hold as plain integers.
 */
#include "curves/curve_codes.h"

#include <array>

#include "core/text.h"

namespace kvfin {

namespace {


// Names of codes 1..N, in code order.
template <std::size_t N>
std::int16_t codeOf(const std::array<const char*, N>& names, std::string_view name,
                    std::int16_t otherwise) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<std::int16_t>(i + 1);
  return otherwise;
}

template <std::size_t N>
std::string nameOf(const std::array<const char*, N>& names, std::int16_t code) {
  // Testing below 1 first keeps a negative code from turning into a huge unsigned index. With the
  // three names of kInterp, 3 gives "EXPONENTIAL" and 4 gives empty text.
  if (code < 1 || static_cast<std::size_t>(code) > N) return {};
  return names[static_cast<std::size_t>(code - 1)];
}

constexpr std::array<const char*, 3> kInterp = {"LINEARDISCFACT", "LINEARSPOTRATES",
                                                "EXPONENTIAL"};
constexpr std::array<const char*, 5> kSwapInterp = {"CONSTFORWARDRATES", "LINEARSWAPRATES",
                                                    "LINEARFORWARDRATES",
                                                    "LINEARFORWARDRATESV2", "QUADFORWARDRATES"};
constexpr std::array<const char*, 2> kFutSplice = {"PREVSPOT", "NEXTFWDRATE"};
constexpr std::array<const char*, 8> kCompMeth = {"ANNUAL",     "SEMIANNUAL",    "QUARTERLY",
                                                  "MONTHLY",    "DAILY",         "CONTINUOUS",
                                                  "SIMPLEINTRATE", "DISCRATEBASIS"};

}  // namespace

std::int16_t InterpCode(std::string_view name) { return codeOf(kInterp, UpperAscii(name), 0); }
std::string InterpName(std::int16_t code) { return nameOf(kInterp, code); }

std::int16_t SwapInterpCode(std::string_view name) {
  // Because of the fallback to 2, a caller cannot tell an unknown name from "LINEARSWAPRATES".
  return codeOf(kSwapInterp, UpperAscii(name), 2);
}
std::string SwapInterpName(std::int16_t code) { return nameOf(kSwapInterp, code); }

std::int16_t FutSpliceCode(std::string_view name) { return codeOf(kFutSplice, UpperAscii(name), 0); }
std::string FutSpliceName(std::int16_t code) { return nameOf(kFutSplice, code); }

std::int16_t CompMethCode(std::string_view name) {
  // The old spelling is only read: CompMethName(3) gives "QUARTERLY", so a round trip normalises
  // it.
  if (name == "QUATERLY") return 3;
  return codeOf(kCompMeth, name, 0);
}
std::string CompMethName(std::int16_t code) { return nameOf(kCompMeth, code); }

}  // namespace kvfin
