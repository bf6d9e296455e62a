// The public classes of this subsystem, created by name through ClassFactory.
#include "core/class_factory.h"

namespace kvfin {

void registerSwapsClasses(ClassFactory& factory) { (void)factory; }

}  // namespace kvfin
