// cFundMGR: saves funds as documents under "fund/" and loads them, keeping every fund it has
// handled in its cache. A cached fund is the very object callers hold: changing a fund obtained
// from loadFund changes what the next loadFund of its id returns.
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cFund;

class cFundMGR final : public Object {
  KVFIN_OBJECT(cFundMGR)

 public:
  // Writes the fund document (with the stored "_rev" when there is one) and files the fund in
  // the cache. A write the store refuses raises and leaves the cache as it was. Returns false.
  bool DBAddfund(const Ref<cFund>& fund);
  // The cached fund of that id, or the fund read from the store (then cached under its own id).
  Ref<cFund> loadFund(const std::string& fundid);
  // A new fund filled from a fund document.
  Ref<cFund> initFromObj(const Ref<Dictionary>& fundDict);

  // The cache: fund id -> cFund.
  const Dictionary& cache() const { return cache_; }

 private:
  Dictionary cache_;
};

}  // namespace kvfin
