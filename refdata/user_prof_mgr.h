// cUserProfMgr: saves user profiles as documents under "userprofile/" and loads them. Every load
// reads the store; the cache holds the most recently saved or loaded profile of each user.
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class cUserProfile;
class cProfAllocation;

class cUserProfMgr final : public Object {
  KVFIN_OBJECT(cUserProfMgr)

 public:
  // Writes the profile document (with the stored "_rev" when there is one) and files the
  // profile in the cache. A write the store refuses raises and leaves the cache as it was.
  // Returns false.
  bool DBAddprofile(const Ref<cUserProfile>& userProf);
  // The profile read from the store, filed in the cache under its user id. Fails when the
  // document lacks one of "Instruments", "funds", "strategies" (for example a missing user).
  Ref<cUserProfile> loadUserProfile(const std::string& userid);
  // Does nothing and returns Empty.
  Variant addAllocations(const Ref<cUserProfile>& userProf, const Ref<cProfAllocation>& alloc);

  // The cache: user id -> cUserProfile.
  const Dictionary& cache() const { return cache_; }

 private:
  Dictionary cache_;
};

}  // namespace kvfin
