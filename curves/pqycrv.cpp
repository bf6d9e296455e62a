/*
 * Keeps a curve's inputs and answers questions about its built result. Setters store text in the
 * dictionaries and, for parameters, the matching numeric codes beside it; the entry functions and
 * PutValue are shared with the stand-alone builder. The counts need the instrument arrays to have
 * been built, and forward rates need return_ratedf_obj to be filled, since they are computed from
 * the reduced table of GetCrvDfstdArray. Asking too early raises an error instead of returning an
 * empty result.
 */
#include "curves/pqycrv.h"

#include "core/conventions.h"
#include "core/error.h"
#include "curves/analytics/function_object.h"
#include "curves/curve_codes.h"

namespace kvfin {

namespace {

bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Returns the highest row number, not the number of rows, so the futures placeholder with its
// single row 0 counts as 0. The result is narrowed to 16 bits, which holds at most 32767.
std::int16_t upperRowBound(const Variant& field, const char* what) {
  Ref<Table> table = RequireCurveTable(field, what);
  return static_cast<std::int16_t>(table->ubound(1));
}

}  // namespace

// The cast gives nullptr for an array of another element type too, so callers need only one test.
Ref<Table> CurveTable(const Variant& field) {
  return std::dynamic_pointer_cast<Table>(field.array());
}

Ref<Table> RequireCurveTable(const Variant& field, const char* what) {
  Ref<Table> table = CurveTable(field);
  // A table object can exist without having been given bounds, so both cases are turned away
  // before a caller asks for its bounds.
  if (!table || !table->allocated())
    raise(kTypeMismatch, std::string("the curve has no ") + what);
  return table;
}

cPQYCRV::cPQYCRV()
    : dHeader(std::make_shared<Dictionary>()),
      dParam(std::make_shared<Dictionary>()),
      dDepos(std::make_shared<Dictionary>()),
      dFutures(std::make_shared<Dictionary>()),
      dSwaps(std::make_shared<Dictionary>()),
      dFras(std::make_shared<Dictionary>()),
      dBonds(std::make_shared<Dictionary>()) {
  // Writes the default codes from the class definition into dParam as names, so that codes and
  // dictionary agree from the start. The dictionaries must already exist at this point.
  setParameters(InterpName(boot_intrp), SwapInterpName(boot_swap), FutSpliceName(fut_splice),
                CompMethName(rate_basis), DayCountName(acc_rate));
}

void cPQYCRV::setheader(const std::string& name, const std::string& ccy,
                        const std::string& evaldate, const std::string& settledate) {
  AddHeaderVal("@name", name);
  AddHeaderVal("Currency", ccy);
  AddHeaderVal("Valuation", evaldate);
  AddHeaderVal("Settlement", settledate);
}

void cPQYCRV::AddHeaderVal(const std::string& key, const Variant& val) {
  PutValue(*dHeader, key, val);
}

void cPQYCRV::addParams(const std::string& key, const Variant& val) {
  PutValue(*dParam, key, val);
}

// Each argument is handled on its own: a blank one leaves both its code and its dParam text as
// they were, so a caller can change a single setting. Code and text are set together to keep them
// in step.
void cPQYCRV::setParameters(const std::string& interp, const std::string& swap_interp,
                            const std::string& future_splice, const std::string& rate_freq,
                            const std::string& accmeth) {
  if (!isBlank(interp)) {
    boot_intrp = InterpCode(interp);
    addParams("INTERPMETHOD", interp);
  }
  if (!isBlank(swap_interp)) {
    boot_swap = SwapInterpCode(swap_interp);
    addParams("SWAPINTERP", swap_interp);
  }
  if (!isBlank(future_splice)) {
    fut_splice = FutSpliceCode(future_splice);
    addParams("FUTFITMETH", future_splice);
  }
  if (!isBlank(rate_freq)) {
    rate_basis = CompMethCode(rate_freq);
    addParams("COMPMETHOD", rate_freq);
  }
  if (!isBlank(accmeth)) {
    acc_rate = DayCountCode(accmeth);
    addParams("ACCMETHOD", accmeth);
  }
}

// The reverse of setParameters, for use after dParam was filled directly through addParams. Blank
// names are not skipped here: all five codes are overwritten, and a missing key is converted as
// empty text, so the earlier code is not kept.
void cPQYCRV::initParamsfromDCT() {
  Dictionary& p = *dParam;
  boot_intrp = InterpCode(p["INTERPMETHOD"].toText());
  boot_swap = SwapInterpCode(p["SWAPINTERP"].toText());
  fut_splice = FutSpliceCode(p["FUTFITMETH"].toText());
  rate_basis = CompMethCode(p["COMPMETHOD"].toText());
  acc_rate = DayCountCode(p["ACCMETHOD"].toText());
}

Ref<Dictionary> DepositEntry(const std::string& start, const std::string& mat, double rate,
                             const std::string& basis) {
  auto entry = std::make_shared<Dictionary>();
  entry->Add("Start", start);
  entry->Add("Maturity", mat);
  entry->Add("Rate", rate);
  entry->Add("Basis", basis);
  return entry;
}

Ref<Dictionary> FutureEntry(const std::string& delivery, const std::string& mat, double price,
                            double convexity, const std::string& basis) {
  auto entry = std::make_shared<Dictionary>();
  entry->Add("Delivery", delivery);
  entry->Add("Maturity", mat);
  entry->Add("Price", price);
  entry->Add("Convexity", convexity);
  entry->Add("Basis", basis);
  return entry;
}

// Builds the entry that initSwapsfromDict reads back by key, so the key spellings must match
// there.
Ref<Dictionary> SwapEntry(const std::string& start, const std::string& mat, double rate,
                          const std::string& freq, const std::string& basis,
                          const std::string& bdc, double spread, double reset,
                          const std::string& fl_freq, const std::string& fl_basis) {
  auto entry = std::make_shared<Dictionary>();
  entry->Add("Start", start);
  entry->Add("Maturity", mat);
  entry->Add("Rate", rate);
  entry->Add("Frequency", freq);
  entry->Add("Basis", basis);
  entry->Add("BusConv", bdc);
  // Zero and negative values are both left out; a spread of -0.1 leaves no key behind.
  if (spread > 0) entry->Add("SwapSpread", spread);
  if (reset > 0) entry->Add("ResetRate", reset);
  // Readers tell a default from a given value by whether the key is present. Storing blank text
  // would make initSwapsfromDict convert it instead of using frequency 3.
  if (!isBlank(fl_freq)) entry->Add("FloatFreq", fl_freq);
  if (!isBlank(fl_basis)) entry->Add("FloatBasis", fl_basis);
  return entry;
}

// Overwriting through the found pointer keeps the key's position. Array rows follow dictionary
// order, so a requoted instrument keeps its row when the arrays are built again.
void PutValue(Dictionary& dict, const std::string& key, const Variant& value) {
  if (Variant* present = dict.find(key))
    *present = value;
  else
    dict.Add(key, value);
}

void cPQYCRV::addDepo(const std::string& tenor, const std::string& start, const std::string& mat,
                      double rate, const std::string& basis) {
  PutValue(*dDepos, tenor, Variant(DepositEntry(start, mat, rate, basis)));
}

void cPQYCRV::addFuture(const std::string& tenor, const std::string& delivery,
                        const std::string& mat, double price, double convexity,
                        const std::string& basis) {
  PutValue(*dFutures, tenor, Variant(FutureEntry(delivery, mat, price, convexity, basis)));
}

void cPQYCRV::addSwap(const std::string& tenor, const std::string& start, const std::string& mat,
                      double rate, const std::string& freq, const std::string& basis,
                      const std::string& bdc, double spread, double reset,
                      const std::string& fl_freq, const std::string& fl_basis) {
  PutValue(*dSwaps, tenor,
           Variant(SwapEntry(start, mat, rate, freq, basis, bdc, spread, reset, fl_freq,
                             fl_basis)));
}

std::int16_t cPQYCRV::GetDepCnt() const { return upperRowBound(cash_crv, "deposit array"); }
std::int16_t cPQYCRV::GetFutCnt() const { return upperRowBound(fut_crv, "futures array"); }
std::int16_t cPQYCRV::GetSwapCnt() const { return upperRowBound(swp_crv, "swap array"); }

// Copies the built table, leaving the stored one unchanged. The copy keeps all n rows, so its
// upper bound can exceed the number of points kept.
Table cPQYCRV::GetCrvDfstdArray() const {
  Ref<Table> built = RequireCurveTable(return_ratedf_obj, "discount-factor table");
  if (built->rank() != 2 || built->ubound(2) < 2)
    raise(kTypeMismatch, "the curve's discount-factor table has no discount-factor column");
  const long n = built->ubound(1);
  Table out(1, n, 1, 2);
  long k = 0;
  for (long i = 1; i <= n; ++i) {
    const double df = (*built)(i, 2);
    // Compares with the last row kept, not the row before. For factors 1, 0.98, 0.985, 0.97 the
    // third is dropped and the fourth kept, being below 0.98. Row 1 is taken unconditionally, so k
    // is at least 1 when out(k, 2) is read.
    if (i == 1 || (k > 0 && df < out(k, 2))) {
      ++k;
      out(k, 1) = (*built)(i, 1);
      out(k, 2) = df;
    }
  }
  return out;
}

// The reduced table is made anew on each call, so a rate reflects the table stored at that moment.
// An unbuilt curve already raises there, before the engine is called.
double cPQYCRV::GetFwrdRate(double d_e, double d_t) const {
  Table discounts = GetCrvDfstdArray();
  double rate = 0;
  std::int16_t status = analytics::FunctionObject().ForwardRate(d_e, d_t, discounts, 1, 2, 1,
                                                                1.0, rate);
  // The engine reports failure by status and does not raise, so rate may be returned only after
  // this test.
  if (status != 0)
    raise(kTypeMismatch, "no forward rate between these dates on this curve (status " +
                             std::to_string(status) + ")");
  return rate;
}

// Uses find, so asking for a missing currency does not add an empty key to the header, as indexing
// would.
Variant cPQYCRV::ccy() const {
  const Variant* currency = dHeader->find("Currency");
  return currency ? *currency : Variant();
}

// These pairs forward to the same conversions setParameters and the constructor use, so callers
// translating names or codes get the values the curve itself stores.
std::int16_t cPQYCRV::InterpName2val(const std::string& name) { return InterpCode(name); }
std::string cPQYCRV::InterpVal2Name(std::int16_t code) { return InterpName(code); }
std::int16_t cPQYCRV::SwapBMName2Val(const std::string& name) { return SwapInterpCode(name); }
std::string cPQYCRV::SwapBMVal2Name(std::int16_t code) { return SwapInterpName(code); }
std::int16_t cPQYCRV::FutSpliceName2val(const std::string& name) { return FutSpliceCode(name); }
std::string cPQYCRV::FutSpliceVal2Name(std::int16_t code) { return FutSpliceName(code); }
std::int16_t cPQYCRV::CompMethName2Val(const std::string& name) { return CompMethCode(name); }
std::string cPQYCRV::CompMethVal2Name(std::int16_t code) { return CompMethName(code); }

}  // namespace kvfin
