// cJSonYC: a stand-alone builder of curve inputs. It gathers header values, parameters and
// deposit, future and swap entries in the same layouts a cPQYCRV and a curve document use, so
// that a caller can assemble a curve definition without a curve object.
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class cJSonYC final : public Object {
  KVFIN_OBJECT(cJSonYC)

 public:
  cJSonYC();

  // Replace the value under key, or add it at the end.
  void AddHeaderVal(const std::string& key, const Variant& val);
  Ref<Dictionary> GetHeaders() const { return headers_; }
  void addParams(const std::string& key, const Variant& val);
  Ref<Dictionary> GetParams() const { return parameters_; }

  // The entries of cPQYCRV's addDepo, addFuture and addSwap, stored under their tenor.
  void addDepo(const std::string& tenor, const std::string& start, const std::string& mat,
               double rate, const std::string& basis);
  void addFuture(const std::string& tenor, const std::string& delivery, const std::string& mat,
                 double price, double convexity, const std::string& basis);
  void addSwap(const std::string& tenor, const std::string& start, const std::string& mat,
               double rate, const std::string& freq, const std::string& basis,
               const std::string& bdc, double spread = 0, double reset = 0,
               const std::string& fl_freq = {}, const std::string& fl_basis = {});

  // The instrument dictionaries, for the library's own readers (callers have no accessor).
  const Dictionary& deposits() const { return *deposits_; }
  const Dictionary& futures() const { return *futures_; }
  const Dictionary& swaps() const { return *swaps_; }

 private:
  Ref<Dictionary> headers_;
  Ref<Dictionary> parameters_;
  Ref<Dictionary> deposits_;
  Ref<Dictionary> futures_;
  Ref<Dictionary> swaps_;
};

}  // namespace kvfin
