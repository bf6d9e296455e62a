// Creates any public class of the library by its name, as callers of the object model do.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

namespace kvfin {

class ClassFactory {
 public:
  using Creator = std::function<Ref<Object>()>;

  // The one catalogue, filled on first use from every subsystem's class list.
  static ClassFactory& instance();

  // Registers a class under its name; registering a name twice fails with 457.
  void add(std::string name, Creator creator);
  template <class T>
  void add(std::string name) {
    add(std::move(name), [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
  }

  // A new instance of the named class (names are exact); an unknown name fails with 429.
  Ref<Object> create(std::string_view name) const;
  bool knows(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  ClassFactory();
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Shorthand for ClassFactory::instance().create(name).
Ref<Object> CreateObject(std::string_view name);

// Each subsystem lists its public classes in one function of its own (<folder>/classes.cpp).
void registerCoreClasses(ClassFactory& factory);
void registerRefdataClasses(ClassFactory& factory);
void registerOrdersClasses(ClassFactory& factory);
void registerTradesClasses(ClassFactory& factory);
void registerPositionsClasses(ClassFactory& factory);
void registerSwapsClasses(ClassFactory& factory);
void registerCurvesClasses(ClassFactory& factory);

}  // namespace kvfin
