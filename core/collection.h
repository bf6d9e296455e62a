// Collection: an ordered list of Variant values numbered from 1; the in-memory form of a JSON
// array.
#pragma once

#include <vector>

#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class Collection final : public Object {
  KVFIN_OBJECT(Collection)

 public:
  void Add(Variant value) { items_.push_back(std::move(value)); }
  long Count() const noexcept { return static_cast<long>(items_.size()); }
  // Positions 1..Count; any other position fails with 9.
  Variant& Item(long position);
  const Variant& Item(long position) const;
  Variant& operator()(long position) { return Item(position); }
  void Remove(long position);

  void reserve(std::size_t n) { items_.reserve(n); }
  std::vector<Variant>::const_iterator begin() const { return items_.begin(); }
  std::vector<Variant>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<Variant> items_;
};

}  // namespace kvfin
