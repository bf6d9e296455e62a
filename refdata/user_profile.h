// cUserProfile: one user of the desk, with the funds, instruments and strategies they work
// with. A plain record; cUserProfMgr stores it as one document under "userprofile/".
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cUserProfile final : public Object {
  KVFIN_OBJECT(cUserProfile)

 public:
  std::string fname;   // "fname"
  std::string lname;   // "lname"
  std::string userid;  // "_id", the document key
  std::string role;    // "role"
  std::string region;  // "region"
  // Written as nested JSON objects; a new profile starts with empty ones, so that a profile
  // saved before the caller fills them still reads back.
  Ref<Dictionary> dfunds = std::make_shared<Dictionary>();        // "funds"
  Ref<Dictionary> dinstruments = std::make_shared<Dictionary>();  // "Instruments"
  Ref<Dictionary> dstrategies = std::make_shared<Dictionary>();   // "strategies"
  std::string dashbrddflt;                                         // "dashbrddft"
  Ref<Dictionary> dlimits = std::make_shared<Dictionary>();       // held in memory only
  Ref<Dictionary> dalloctions = std::make_shared<Dictionary>();   // held in memory only
  std::string writetime;  // "writetime": written, never read back
  std::string writeuser;  // "writeuser": written, never read back
  Ref<Dictionary> userprofDict;  // the stored document as last read by a save
};

}  // namespace kvfin
