#include "core/registry.h"

#include <unordered_map>

namespace kvfin::registry {

namespace {
struct ThreadRegistry {
  std::string serverBase;
  // Node-based, so a slot's reference survives the creation of other slots during a step.
  std::unordered_map<std::type_index, Ref<Object>> slots;
};

ThreadRegistry& current() {
  thread_local ThreadRegistry registry;
  return registry;
}
}  // namespace

std::string& serverBase() { return current().serverBase; }

Ref<Object>& slot(std::type_index type) { return current().slots[type]; }

}  // namespace kvfin::registry
