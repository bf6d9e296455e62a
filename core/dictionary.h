// Dictionary: text keys (compared exactly) to Variant values, in insertion order; the in-memory
// form of a JSON object. Lookups are O(1) on average at any size; removals leave no slowdown.
//
// The platform's rules that callers rely on: Add of a present key fails with 457; reading an
// absent key through operator[] / Item adds it with an Empty value at the end; assigning
// through that reference replaces a present value in place. find() is the non-adding lookup.
// References returned by operator[] and find() stay valid until the next insertion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class Dictionary final : public Object {
  KVFIN_OBJECT(Dictionary)

 public:
  struct Entry {
    Entry() = default;
    Entry(std::string&& k, Variant&& v, std::uint32_t h) : key(std::move(k)), value(std::move(v)), hash(h) {}
    std::string key;
    Variant value;
    std::uint32_t hash = 0;
    bool alive = true;
  };

  Dictionary() = default;

  void Add(std::string_view key, Variant value);
  // Add without the failure: false (and nothing changed) when the key is present.
  bool TryAdd(std::string&& key, Variant&& value);
  bool Exists(std::string_view key) const { return findSlot(key, hashOf(key)) >= 0; }
  // Removing an absent key fails with 32811.
  void Remove(std::string_view key);
  void RemoveAll();
  long Count() const noexcept { return static_cast<long>(live_); }
  std::vector<std::string> Keys() const;
  std::vector<Variant> Items() const;

  // The adding read: an absent key is appended with an Empty value.
  Variant& operator[](std::string_view key);
  Variant& Item(std::string_view key) { return (*this)[key]; }

  // Non-adding lookups: nullptr when absent.
  const Variant* find(std::string_view key) const;
  Variant* find(std::string_view key);

  // Iteration over the live entries in insertion order.
  class const_iterator {
   public:
    const_iterator(const Entry* at, const Entry* end) : at_(at), end_(end) { skip(); }
    const Entry& operator*() const { return *at_; }
    const Entry* operator->() const { return at_; }
    const_iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    void skip() {
      while (at_ != end_ && !at_->alive) ++at_;
    }
    const Entry* at_;
    const Entry* end_;
  };
  const_iterator begin() const { return const_iterator(entries_.data(), entries_.data() + entries_.size()); }
  const_iterator end() const {
    const Entry* e = entries_.data() + entries_.size();
    return const_iterator(e, e);
  }

  // Room for n entries without rehashing (a reader that knows the size may call it).
  void reserve(std::size_t n);

 private:
  static std::uint32_t hashOf(std::string_view key) noexcept;
  // Index of the live entry holding key, or -1.
  long findSlot(std::string_view key, std::uint32_t hash) const;
  Variant& append(std::string&& key, std::uint32_t hash, Variant&& value);
  void rebuildIndex(std::size_t buckets);
  void compact();

  // Small dictionaries (the common case in documents) are searched linearly, without an index.
  static constexpr std::size_t kLinearLimit = 8;

  std::vector<Entry> entries_;
  // Open addressing: entry position + 1, 0 for a free bucket. Empty while small.
  std::vector<std::uint32_t> buckets_;
  std::size_t live_ = 0;
};

}  // namespace kvfin
