// The manager registry: per thread, one instance of each registry class (managers, the store
// client, the codec, the analytics facade), created on first request and kept for the life of
// the thread, plus the thread's server base address.
//
// A class takes part simply by being asked for: registry::instance<cFundMGR>(). A class whose
// instance needs a step right after creation declares it once, beside the class:
//     KVFIN_REGISTRY_STEP(kvfin::cOrderposMGR, init)
// The instance is stored before its step runs, so the step (and anything it calls) already
// sees it, and a failing step leaves it in its slot.
#pragma once

#include <string>
#include <typeindex>

#include "core/object.h"

namespace kvfin::registry {

// This thread's server base address: empty until setserver, kept exactly as given.
std::string& serverBase();

template <class T>
struct AfterCreate {
  static void run(T&) {}
};

// This thread's slot for a class (empty until first filled).
Ref<Object>& slot(std::type_index type);

template <class T>
Ref<T> instance() {
  Ref<Object>& held = slot(std::type_index(typeid(T)));
  if (held) return std::static_pointer_cast<T>(held);
  auto created = std::make_shared<T>();
  held = created;
  AfterCreate<T>::run(*created);
  return created;
}

}  // namespace kvfin::registry

// Used at global scope, after the class's definition, with the class's qualified name.
#define KVFIN_REGISTRY_STEP(Class, step)                                   \
  namespace kvfin::registry {                                              \
  template <>                                                              \
  struct AfterCreate<Class> {                                     \
    static void run(Class& created) { created.step(); }           \
  };                                                                       \
  }
