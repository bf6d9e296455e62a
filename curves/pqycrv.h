// cPQYCRV: one interest-rate yield curve. It holds the curve's header and parameter
// dictionaries, its market instruments both as entry dictionaries (deposits, futures, swaps by
// tenor) and as the numeric arrays the analytics engine's swap-curve build reads, the building
// codes, and the discount-factor table of the last build.
//
// The object does not build itself: the curve manager (cYCRVMGR) fills it in this order
// (header, parameters, instrument entries, d_v, initDeposfromDict, initFuturesfromDict,
// initSwapsfromDict, hl), runs the build and stores the table in return_ratedf_obj. A caller
// that fills a curve by hand follows the same order and sets return_ratedf_obj itself.
//
// Arrays are tables of doubles held in Variants (rows from 1):
//   deposits  6 columns: start, maturity, rate, 7, day-count code, 1
//   futures   6 columns: delivery, maturity, (100 - (price + convexity)) / 100, 7, day count, 1
//             (no futures: one row numbered 0 of zeros)
//   swaps    10 columns: start, maturity, rate, frequency, day count, 2, 1, reset rate,
//             floating frequency, floating day count
#pragma once

#include <cstdint>
#include <string>

#include "core/bounded_array.h"
#include "core/dictionary.h"
#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class cPQYCRV final : public Object {
  KVFIN_OBJECT(cPQYCRV)

 public:
  cPQYCRV();

  std::string moniker;     // key of the curve document it was loaded from
  std::string revid;       // revision of that document
  std::string curveName;   // key under which the manager caches it
  double d_v = 0;          // value date (day number)
  Variant cash_crv;        // deposit array
  Variant fut_crv;         // futures array
  std::int16_t fut_cnt = 0;  // not used by any operation
  Variant swp_crv;         // swap array
  std::int16_t boot_swap = 5;   // swap interpolation (table S)
  std::int16_t boot_intrp = 3;  // interpolation (table I)
  std::int16_t fut_splice = 2;  // futures splice (table F)
  std::int16_t rate_basis = 2;  // compounding (table C)
  std::int16_t acc_rate = 2;    // day count
  Variant hl;                   // holiday calendar
  std::int16_t method_gen = 2;
  std::int16_t min_years = 0;
  std::int16_t extend_method = 1;
  double sprd = 0;
  std::int16_t sprdtype = 1;
  std::int16_t table_type = 3;
  Variant return_ratedf_obj;    // discount-factor table of the last build
  Ref<Dictionary> dHeader;
  Ref<Dictionary> dParam;
  Ref<Dictionary> dDepos;
  Ref<Dictionary> dFutures;
  Ref<Dictionary> dSwaps;
  Ref<Dictionary> dFras;   // not used by any operation
  Ref<Dictionary> dBonds;  // not used by any operation

  // "@name", "Currency", "Valuation", "Settlement", in that order.
  void setheader(const std::string& name, const std::string& ccy, const std::string& evaldate,
                 const std::string& settledate);
  // Replace the value under key, or add it at the end.
  void AddHeaderVal(const std::string& key, const Variant& val);
  void addParams(const std::string& key, const Variant& val);
  Ref<Dictionary> GetHeaders() const { return dHeader; }
  Ref<Dictionary> GetParams() const { return dParam; }

  // Sets the code of each argument that is not blank and records its text in dParam under
  // "INTERPMETHOD", "SWAPINTERP", "FUTFITMETH", "COMPMETHOD", "ACCMETHOD".
  void setParameters(const std::string& interp = {}, const std::string& swap_interp = {},
                     const std::string& future_splice = {}, const std::string& rate_freq = {},
                     const std::string& accmeth = {});
  // Sets the five codes from the names in dParam (a missing key reads, and is added, empty).
  void initParamsfromDCT();

  // A new entry under tenor, replacing one in place when the tenor is already there.
  void addDepo(const std::string& tenor, const std::string& start, const std::string& mat,
               double rate, const std::string& basis);
  void addFuture(const std::string& tenor, const std::string& delivery, const std::string& mat,
                 double price, double convexity, const std::string& basis);
  // "SwapSpread" only when spread > 0, "ResetRate" only when reset > 0, "FloatFreq" and
  // "FloatBasis" only when not blank.
  void addSwap(const std::string& tenor, const std::string& start, const std::string& mat,
               double rate, const std::string& freq, const std::string& basis,
               const std::string& bdc, double spread = 0, double reset = 0,
               const std::string& fl_freq = {}, const std::string& fl_basis = {});

  // The array builders. Deposits and swaps: nothing when the dictionary is empty (the array
  // keeps its value). A date or tenor that cannot be read raises and leaves the array as it was.
  void initDeposfromDict();
  void initFuturesfromDict();
  void initSwapsfromDict();

  Ref<Dictionary> GetDeposits() const { return dDepos; }
  Ref<Dictionary> GetFutures() const { return dFutures; }
  Ref<Dictionary> GetSwaps() const { return dSwaps; }

  // Upper row bound of cash_crv / fut_crv / swp_crv; 13 when the array was never built.
  std::int16_t GetDepCnt() const;
  std::int16_t GetFutCnt() const;
  std::int16_t GetSwapCnt() const;

  // The discount-factor table reduced to rows whose discount factor falls strictly (n rows by
  // 2, the rows after the last kept one zero); 13 before a build.
  Table GetCrvDfstdArray() const;
  // The forward rate from d_e to d_t on GetCrvDfstdArray (log-linear, ACT/360, annual); 13
  // when the engine cannot give one.
  double GetFwrdRate(double d_e, double d_t) const;
  // The header's "Currency" (empty when there is none).
  Variant ccy() const;

  static std::int16_t InterpName2val(const std::string& name);
  static std::string InterpVal2Name(std::int16_t code);
  static std::int16_t SwapBMName2Val(const std::string& name);
  static std::string SwapBMVal2Name(std::int16_t code);
  static std::int16_t FutSpliceName2val(const std::string& name);
  static std::string FutSpliceVal2Name(std::int16_t code);
  static std::int16_t CompMethName2Val(const std::string& name);
  static std::string CompMethVal2Name(std::int16_t code);
};

// The instrument entries of curves and curve inputs, keys in their stored order.
Ref<Dictionary> DepositEntry(const std::string& start, const std::string& mat, double rate,
                             const std::string& basis);
Ref<Dictionary> FutureEntry(const std::string& delivery, const std::string& mat, double price,
                            double convexity, const std::string& basis);
Ref<Dictionary> SwapEntry(const std::string& start, const std::string& mat, double rate,
                          const std::string& freq, const std::string& basis,
                          const std::string& bdc, double spread, double reset,
                          const std::string& fl_freq, const std::string& fl_basis);
// Replaces the value under key in place, or appends it.
void PutValue(Dictionary& dict, const std::string& key, const Variant& value);

// The table of doubles a curve field holds, or nullptr when it holds none.
Ref<Table> CurveTable(const Variant& field);
// The same, failing with 13 (naming what) when the field holds no allocated table.
Ref<Table> RequireCurveTable(const Variant& field, const char* what);

}  // namespace kvfin
