// The yield curve object's array builders: instrument entries to the numeric arrays of the
// swap-curve build.
#include "core/conventions.h"
#include "core/date_text.h"
#include "core/error.h"
#include "curves/curve_build.h"
#include "curves/pqycrv.h"

namespace kvfin {

namespace {

const Dictionary& entryOf(const Dictionary::Entry& item, const char* kind) {
  Ref<Dictionary> entry = item.value.as<Dictionary>();
  if (!entry)
    raise(kTypeMismatch, std::string("the ") + kind + " \"" + item.key + "\" is not an entry");
  return *entry;
}

// A member of an entry as text or number; an absent member reads as empty text or 0.
std::string textOf(const Dictionary& entry, const char* key) {
  const Variant* v = entry.find(key);
  return v ? v->toText() : std::string();
}
double numberOf(const Dictionary& entry, const char* key) {
  const Variant* v = entry.find(key);
  return v ? v->toDouble() : 0.0;
}

bool endsInCapitalN(const std::string& text) { return !text.empty() && text.back() == 'N'; }

}  // namespace

void cPQYCRV::initDeposfromDict() {
  if (dDepos->Count() == 0) return;
  auto arr = std::make_shared<Table>(1, dDepos->Count(), 1, 6);
  long r = 0;
  for (const auto& item : *dDepos) {
    const Dictionary& e = entryOf(item, "deposit");
    ++r;
    const std::string start = textOf(e, "Start");
    const std::string maturity = textOf(e, "Maturity");
    // A start given as a tenor counts from the value date (column 1 stays 0, which the build
    // reads as the value date).
    const bool startIsTenor = FacadeIsTenor(start);
    if (!startIsTenor) (*arr)(r, 1) = ParseDateText(start);
    // ON, TN and SN mature one business day after their start, as in market-data files.
    if (endsInCapitalN(maturity) || IsTenorText(maturity)) {
      const double from = startIsTenor ? RollByTenor(d_v, start) : (*arr)(r, 1);
      (*arr)(r, 2) = RollByTenor(from, endsInCapitalN(maturity) ? "1D" : maturity);
    } else {
      (*arr)(r, 2) = ParseDateText(maturity);
    }
    (*arr)(r, 3) = numberOf(e, "Rate");
    (*arr)(r, 4) = 7;
    (*arr)(r, 5) = DayCountCode(textOf(e, "Basis"));
    (*arr)(r, 6) = 1;
  }
  cash_crv = Variant(arr);
}

void cPQYCRV::initFuturesfromDict() {
  if (dFutures->Count() == 0) {
    fut_crv = Variant(std::make_shared<Table>(0, 0, 1, 6));
    return;
  }
  auto arr = std::make_shared<Table>(1, dFutures->Count(), 1, 6);
  long r = 0;
  for (const auto& item : *dFutures) {
    const Dictionary& e = entryOf(item, "future");
    ++r;
    const double delivery = ParseDateText(textOf(e, "Delivery"));
    const std::string maturity = textOf(e, "Maturity");
    (*arr)(r, 1) = delivery;
    (*arr)(r, 2) = IsTenorText(maturity) ? RollByTenor(delivery, maturity) : ParseDateText(maturity);
    (*arr)(r, 3) = (100 - (numberOf(e, "Convexity") + numberOf(e, "Price"))) / 100;
    (*arr)(r, 4) = 7;
    (*arr)(r, 5) = DayCountCode(textOf(e, "Basis"));
    (*arr)(r, 6) = 1;
  }
  fut_crv = Variant(arr);
}

void cPQYCRV::initSwapsfromDict() {
  if (dSwaps->Count() == 0) return;
  auto arr = std::make_shared<Table>(1, dSwaps->Count(), 1, 10);
  long r = 0;
  for (const auto& item : *dSwaps) {
    const Dictionary& e = entryOf(item, "swap");
    ++r;
    const double start = ParseDateText(textOf(e, "Start"));
    const std::string maturity = textOf(e, "Maturity");
    (*arr)(r, 1) = start;
    (*arr)(r, 2) = IsTenorText(maturity) ? RollByTenor(start, maturity) : ParseDateText(maturity);
    (*arr)(r, 3) = numberOf(e, "Rate");
    (*arr)(r, 4) = FreqCode(textOf(e, "Frequency"));
    (*arr)(r, 5) = DayCountCode(textOf(e, "Basis"));
    (*arr)(r, 6) = 2;
    (*arr)(r, 7) = 1;
    (*arr)(r, 8) = e.find("ResetRate") ? numberOf(e, "ResetRate") : 0;
    (*arr)(r, 9) = e.find("FloatFreq") ? FreqCode(textOf(e, "FloatFreq")) : 3;
    (*arr)(r, 10) = e.find("FloatBasis") ? DayCountCode(textOf(e, "FloatBasis")) : (*arr)(r, 5);
  }
  swp_crv = Variant(arr);
}

}  // namespace kvfin
