// cProfAllocation: a user's default share of an instrument type for one fund. A plain record
// for callers; nothing in the library stores it.
#pragma once

#include <string>

#include "core/object.h"

namespace kvfin {

class cProfAllocation final : public Object {
  KVFIN_OBJECT(cProfAllocation)

 public:
  std::string insttype;
  std::string fund;
  double pct = 0;
};

}  // namespace kvfin
