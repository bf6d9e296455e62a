// The public classes of this subsystem, created by name through ClassFactory.
#include "core/class_factory.h"
#include "curves/fc_interface.h"

namespace kvfin {

void registerCurvesClasses(ClassFactory& factory) {
  factory.add<cFCInterface>("cFCInterface");
}

}  // namespace kvfin
