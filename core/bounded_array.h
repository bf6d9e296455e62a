// BoundedArray: a one- or two-dimensional array in which every dimension has its own lower and
// upper bound (most library tables count from 1, some from 0), possibly not allocated at all.
// Table (doubles) and IntTable (16-bit integers) are the numeric tables passed by reference to
// the analytics engine; VariantArray is the array kind a Variant can hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/object.h"

namespace kvfin {

// What a Variant array holds; toString writes only arrays of Variant elements.
enum class ArrayElement : std::uint8_t { Variant, Double, Integer16 };

// The element-independent view of an array that a Variant holds by reference.
class ArrayBase {
 public:
  virtual ~ArrayBase() = default;
  virtual ArrayElement elementKind() const noexcept = 0;
  // 0 while unallocated, else 1 or 2.
  int rank() const noexcept { return rank_; }
  bool allocated() const noexcept { return rank_ != 0; }
  // Bounds of dimension 1 or 2; asking for a dimension the array does not have fails with 9.
  long lbound(int dimension = 1) const { return bound(dimension, true); }
  long ubound(int dimension = 1) const { return bound(dimension, false); }
  // Number of elements along a dimension (0 for an unallocated array's dimension 1).
  long extent(int dimension = 1) const {
    return allocated() ? ubound(dimension) - lbound(dimension) + 1 : 0;
  }

 protected:
  long bound(int dimension, bool lower) const {
    if (dimension < 1 || dimension > rank_)
      raise(kSubscriptOutOfRange, "array has no dimension " + std::to_string(dimension));
    const long* bounds = lower ? lower_ : upper_;
    return dimension == 1 ? bounds[0] : bounds[1];
  }
  int rank_ = 0;
  long lower_[2] = {0, 0};
  long upper_[2] = {-1, -1};
};

template <class T>
class BoundedArray : public ArrayBase {
 public:
  BoundedArray() = default;
  // One dimension, lower..upper (upper = lower - 1 gives an allocated empty array).
  BoundedArray(long lower, long upper) { redim(lower, upper); }
  // Two dimensions: rows lower1..upper1, columns lower2..upper2.
  BoundedArray(long lower1, long upper1, long lower2, long upper2) {
    redim(lower1, upper1, lower2, upper2);
  }

  ArrayElement elementKind() const noexcept override;

  // Reallocates with new bounds; every element is reset to T{}.
  void redim(long lower, long upper) {
    checkBounds(lower, upper);
    rank_ = 1;
    lower_[0] = lower;
    upper_[0] = upper;
    lower_[1] = 0;
    upper_[1] = -1;
    columns_ = 1;
    data_.assign(static_cast<std::size_t>(upper - lower + 1), T{});
  }
  void redim(long lower1, long upper1, long lower2, long upper2) {
    checkBounds(lower1, upper1);
    checkBounds(lower2, upper2);
    rank_ = 2;
    lower_[0] = lower1;
    upper_[0] = upper1;
    lower_[1] = lower2;
    upper_[1] = upper2;
    columns_ = upper2 - lower2 + 1;
    data_.assign(static_cast<std::size_t>((upper1 - lower1 + 1) * columns_), T{});
  }
  // Back to unallocated.
  void erase() {
    rank_ = 0;
    lower_[0] = lower_[1] = 0;
    upper_[0] = upper_[1] = -1;
    columns_ = 0;
    data_.clear();
  }

  // Element access; an index outside the bounds, or the wrong number of indices, fails with 9.
  T& operator()(long i) { return data_[offset(i)]; }
  const T& operator()(long i) const { return data_[offset(i)]; }
  T& operator()(long i, long j) { return data_[offset(i, j)]; }
  const T& operator()(long i, long j) const { return data_[offset(i, j)]; }

  // Row-major storage, for code that walks the whole table (rows, then columns).
  T* data() noexcept { return data_.data(); }
  const T* data() const noexcept { return data_.data(); }
  std::size_t size() const noexcept { return data_.size(); }

 private:
  static void checkBounds(long lower, long upper) {
    if (upper < lower - 1) raise(kSubscriptOutOfRange, "array upper bound below lower bound");
  }
  [[noreturn]] static void outOfRange(const std::string& what) {
    raise(kSubscriptOutOfRange, "subscript out of range: " + what);
  }
  std::size_t offset(long i) const {
    if (rank_ != 1) outOfRange(rank_ == 0 ? "array is not allocated" : "array has two dimensions");
    if (i < lower_[0] || i > upper_[0]) outOfRange("index " + std::to_string(i));
    return static_cast<std::size_t>(i - lower_[0]);
  }
  std::size_t offset(long i, long j) const {
    if (rank_ != 2) outOfRange(rank_ == 0 ? "array is not allocated" : "array has one dimension");
    if (i < lower_[0] || i > upper_[0] || j < lower_[1] || j > upper_[1])
      outOfRange("index (" + std::to_string(i) + "," + std::to_string(j) + ")");
    return static_cast<std::size_t>((i - lower_[0]) * columns_ + (j - lower_[1]));
  }

  long columns_ = 0;
  std::vector<T> data_;
};

template <>
inline ArrayElement BoundedArray<double>::elementKind() const noexcept {
  return ArrayElement::Double;
}
template <>
inline ArrayElement BoundedArray<std::int16_t>::elementKind() const noexcept {
  return ArrayElement::Integer16;
}

using Table = BoundedArray<double>;
using IntTable = BoundedArray<std::int16_t>;

}  // namespace kvfin
