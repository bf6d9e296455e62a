/*
 * Collects header values, parameters and instrument entries in five dictionaries. Each add goes
 * through PutValue, so a repeated key or tenor replaces the earlier value in its place. Entries
 * are built by the same functions cPQYCRV uses, which keeps both layouts identical; dates and
 * conventions stay as text and are not checked here.
 */
#include "curves/json_yc.h"

#include "curves/pqycrv.h"

namespace kvfin {

// The add methods dereference these pointers without a test, so all five dictionaries must exist
// from construction on.
cJSonYC::cJSonYC()
    : headers_(std::make_shared<Dictionary>()),
      parameters_(std::make_shared<Dictionary>()),
      deposits_(std::make_shared<Dictionary>()),
      futures_(std::make_shared<Dictionary>()),
      swaps_(std::make_shared<Dictionary>()) {}

void cJSonYC::AddHeaderVal(const std::string& key, const Variant& val) {
  PutValue(*headers_, key, val);
}

void cJSonYC::addParams(const std::string& key, const Variant& val) {
  PutValue(*parameters_, key, val);
}

void cJSonYC::addDepo(const std::string& tenor, const std::string& start, const std::string& mat,
                      double rate, const std::string& basis) {
  PutValue(*deposits_, tenor, Variant(DepositEntry(start, mat, rate, basis)));
}

void cJSonYC::addFuture(const std::string& tenor, const std::string& delivery,
                        const std::string& mat, double price, double convexity,
                        const std::string& basis) {
  PutValue(*futures_, tenor, Variant(FutureEntry(delivery, mat, price, convexity, basis)));
}

void cJSonYC::addSwap(const std::string& tenor, const std::string& start, const std::string& mat,
                      double rate, const std::string& freq, const std::string& basis,
                      const std::string& bdc, double spread, double reset,
                      const std::string& fl_freq, const std::string& fl_basis) {
  PutValue(*swaps_, tenor,
           Variant(SwapEntry(start, mat, rate, freq, basis, bdc, spread, reset, fl_freq,
                             fl_basis)));
}

}  // namespace kvfin
