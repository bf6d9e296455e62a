// Object: the base of every library class a Variant can hold by reference.
#pragma once

#include <memory>
#include <string>

namespace kvfin {

template <class T>
using Ref = std::shared_ptr<T>;

class Object {
 public:
  virtual ~Object() = default;
  // The class name a caller uses to create this class by name.
  virtual const char* className() const noexcept = 0;
};

}  // namespace kvfin

// Declares className() inside a class body: KVFIN_OBJECT(cOrder)
#define KVFIN_OBJECT(Name) \
 public:                   \
  const char* className() const noexcept override { return #Name; }
