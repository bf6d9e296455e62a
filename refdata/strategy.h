// cStrategy: an investment strategy that orders are booked under. A plain record; cStratMGR
// stores it as one document under "strategy/".
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cStrategy final : public Object {
  KVFIN_OBJECT(cStrategy)

 public:
  std::string stratid;       // "_id", the document key
  std::string name;          // "name"
  std::string description;   // "description"
  std::string location;      // "location"
  Ref<Dictionary> stratDict;  // the whole stored document, set by a load and by a save
};

}  // namespace kvfin
