// The public classes of the foundation, created by name through ClassFactory.
#include "core/class_factory.h"
#include "core/collection.h"
#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/json.h"
#include "core/json2xml.h"
#include "core/roots.h"

namespace kvfin {

void registerCoreClasses(ClassFactory& factory) {
  factory.add<cGKVL>("cGKVL");
  factory.add<cKVL>("cKVL");
  factory.add<clsJson>("clsJson");
  factory.add<clsJson2XML>("clsJson2XML");
  factory.add<clsCouchdb>("clsCouchdb");
  factory.add<Dictionary>("Dictionary");
  factory.add<Collection>("Collection");
}

}  // namespace kvfin
