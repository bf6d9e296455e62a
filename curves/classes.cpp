// The public classes of this subsystem, created by name through ClassFactory.
#include "core/class_factory.h"
#include "curves/fc_interface.h"
#include "curves/json_yc.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace kvfin {

void registerCurvesClasses(ClassFactory& factory) {
  factory.add<cFCInterface>("cFCInterface");
  factory.add<cPQYCRV>("cPQYCRV");
  factory.add<cYCRVMGR>("cYCRVMGR");
  factory.add<cJSonYC>("cJSonYC");
}

}  // namespace kvfin
