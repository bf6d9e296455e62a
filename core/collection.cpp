/*
 * Maps positions counted from 1 onto a vector counted from 0. The range check comes before the
 * subtraction, so position 0 or Count() + 1 raises instead of reaching the vector.
 */
#include "core/collection.h"

#include <string>

namespace kvfin {

namespace {
[[noreturn]] void badPosition(long position, long count) {
  raise(kSubscriptOutOfRange, "subscript out of range: position " + std::to_string(position) +
                                  " of a collection of " + std::to_string(count));
}
}  // namespace

Variant& Collection::Item(long position) {
  if (position < 1 || position > Count()) badPosition(position, Count());
  return items_[static_cast<std::size_t>(position - 1)];
}

const Variant& Collection::Item(long position) const {
  if (position < 1 || position > Count()) badPosition(position, Count());
  return items_[static_cast<std::size_t>(position - 1)];
}

// Later items move down: after Remove(1) the old item 2 answers to position 1.
void Collection::Remove(long position) {
  if (position < 1 || position > Count()) badPosition(position, Count());
  items_.erase(items_.begin() + (position - 1));
}

}  // namespace kvfin
