// cStratMGR: saves strategies as documents under "strategy/" and loads them. Every load reads
// the store and replaces the cached strategy with the newly read object.
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cStrategy;

class cStratMGR final : public Object {
  KVFIN_OBJECT(cStratMGR)

 public:
  // Writes the strategy document (with the stored "_rev" when there is one) and files the
  // strategy in the cache. A write the store refuses raises and leaves the cache as it was.
  // Returns false.
  bool DBAddStrategy(const Ref<cStrategy>& strat);
  // The strategy read from the store, filed in the cache under its own id.
  Ref<cStrategy> loadStrategy(const std::string& stratid);
  // A new strategy filled from a strategy document, keeping the document as its stratDict.
  Ref<cStrategy> initFromObj(const Ref<Dictionary>& stratDict);

  // The cache: strategy id -> cStrategy.
  const Dictionary& cache() const { return cache_; }

 private:
  Dictionary cache_;
};

}  // namespace kvfin
