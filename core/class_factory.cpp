/*
 * Creates objects from class names through a table of creator functions. The first call to
 * instance fills the table by handing a new factory to the registration functions; afterwards
 * create and knows match names exactly, case included, and CreateObject goes through that one
 * shared factory.
 */
#include "core/class_factory.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "core/error.h"

namespace kvfin {

namespace {
constexpr int kCannotCreateObject = 429;
}

struct ClassFactory::Impl {
  std::unordered_map<std::string, Creator> creators;
};

ClassFactory::ClassFactory() : impl_(std::make_shared<Impl>()) {}

ClassFactory& ClassFactory::instance() {
  // Filled once for the whole process; afterwards only read, so threads share it safely.
  static ClassFactory* factory = [] {
    // Registration receives the factory as an argument because calling instance again while its
    // static is still being initialized would be undefined behavior. The factory is never deleted,
    // so it stays usable while other statics are destroyed.
    auto* f = new ClassFactory();
    registerCoreClasses(*f);
    registerRefdataClasses(*f);
    registerOrdersClasses(*f);
    registerTradesClasses(*f);
    registerPositionsClasses(*f);
    registerSwapsClasses(*f);
    registerCurvesClasses(*f);
    return f;
  }();
  return *factory;
}

void ClassFactory::add(std::string name, Creator creator) {
  // Checked first because emplace would silently keep the earlier creator and drop the new one.
  if (impl_->creators.count(name) != 0) raise(kDuplicateKey, "class '" + name + "' is registered twice");
  impl_->creators.emplace(std::move(name), std::move(creator));
}

Ref<Object> ClassFactory::create(std::string_view name) const {
  auto it = impl_->creators.find(std::string(name));
  if (it == impl_->creators.end())
    raise(kCannotCreateObject, "cannot create object: no class named '" + std::string(name) + "'");
  return it->second();
}

bool ClassFactory::knows(std::string_view name) const {
  return impl_->creators.count(std::string(name)) != 0;
}

std::vector<std::string> ClassFactory::names() const {
  std::vector<std::string> all;
  for (const auto& entry : impl_->creators) all.push_back(entry.first);
  std::sort(all.begin(), all.end());
  return all;
}

Ref<Object> CreateObject(std::string_view name) { return ClassFactory::instance().create(name); }

}  // namespace kvfin
