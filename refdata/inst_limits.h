// cInstLimits: a trading limit of a user for one instrument type and currency. A plain record
// for callers; nothing in the library stores it.
#pragma once

#include <string>

#include "core/object.h"

namespace kvfin {

class cInstLimits final : public Object {
  KVFIN_OBJECT(cInstLimits)

 public:
  std::string insttype;
  std::string ccy;
  std::string limitType;
  double amount = 0;
};

}  // namespace kvfin
