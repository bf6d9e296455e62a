/*
 * Keeps entries in the order they were added and finds them by hash. A small dictionary is scanned
 * directly; a larger or reserved one has an open-addressing index in buckets_, whose slots store
 * the entry index + 1, with 0 for empty. Removal first marks an entry dead, and compact later
 * closes the gaps, so live_ rather than entries_.size() is the number of elements.
 */
#include "core/dictionary.h"

#include <cstring>

namespace kvfin {

namespace {
// A power of two, because lookups mask the hash instead of dividing: 20 entries ask for 40 and get
// 64.
std::size_t bucketCountFor(std::size_t entries) {
  std::size_t n = 16;
  while (n < entries * 2) n <<= 1;  // load factor at most one half
  return n;
}
}  // namespace

std::uint32_t Dictionary::hashOf(std::string_view key) noexcept {
  // FNV-1a over 8-byte words, then a final mix: fast for the short keys documents carry.
  std::uint64_t h = 0xcbf29ce484222325ull ^ key.size();
  const char* p = key.data();
  std::size_t n = key.size();
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x100000001b3ull;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  std::uint64_t tail = 0;
  // The last 1 to 7 bytes are padded with zeros; the length mixed into the start value still
  // separates keys that differ only by trailing zero bytes.
  if (n != 0) std::memcpy(&tail, p, n);
  h = (h ^ tail) * 0x100000001b3ull;
  h ^= h >> 32;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

long Dictionary::findSlot(std::string_view key, std::uint32_t hash) const {
  if (buckets_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.hash == hash && e.alive && e.key == key) return static_cast<long>(i);
    }
    return -1;
  }
  const std::size_t mask = buckets_.size() - 1;
  // The walk ends because at least half the buckets are empty. A dead entry does not stop it,
  // since the key may lie further along the chain.
  for (std::size_t b = hash & mask;; b = (b + 1) & mask) {
    std::uint32_t slot = buckets_[b];
    if (slot == 0) return -1;
    const Entry& e = entries_[slot - 1];
    if (e.hash == hash && e.alive && e.key == key) return static_cast<long>(slot - 1);
  }
}

void Dictionary::rebuildIndex(std::size_t buckets) {
  buckets_.assign(buckets, 0);
  const std::size_t mask = buckets - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Dead entries get no bucket: a fresh index has no chains that need them.
    if (!entries_[i].alive) continue;
    std::size_t b = entries_[i].hash & mask;
    while (buckets_[b] != 0) b = (b + 1) & mask;
    buckets_[b] = static_cast<std::uint32_t>(i + 1);
  }
}

void Dictionary::reserve(std::size_t n) {
  entries_.reserve(n);
  // Builds the index ahead of the entries, and never shrinks it.
  if (n > kLinearLimit && buckets_.size() < bucketCountFor(n)) rebuildIndex(bucketCountFor(n));
}

Variant& Dictionary::append(std::string&& key, std::uint32_t hash, Variant&& value) {
  entries_.emplace_back(std::move(key), std::move(value), hash);
  ++live_;
  const std::size_t count = entries_.size();
  if (buckets_.empty()) {
    if (count > kLinearLimit) rebuildIndex(bucketCountFor(count));
  } else if (count * 2 > buckets_.size()) {
    // Dead entries count too: in 64 buckets the 33rd entry gives 66 and moves the index to 128.
    rebuildIndex(bucketCountFor(count));
  } else {
    const std::size_t mask = buckets_.size() - 1;
    std::size_t b = hash & mask;
    while (buckets_[b] != 0) b = (b + 1) & mask;
    buckets_[b] = static_cast<std::uint32_t>(count);
  }
  return entries_.back().value;
}

void Dictionary::compact() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].alive) continue;
    if (out != i) entries_[out] = std::move(entries_[i]);
    ++out;
  }
  entries_.resize(out);
  // Entries may have moved, so the old slot numbers are void; a small dictionary returns to
  // scanning.
  if (out > kLinearLimit)
    rebuildIndex(bucketCountFor(out));
  else
    buckets_.clear();
}

void Dictionary::Add(std::string_view key, Variant value) {
  std::uint32_t hash = hashOf(key);
  if (findSlot(key, hash) >= 0)
    raise(kDuplicateKey, "This key is already associated with an element of this collection: '" +
                             std::string(key) + "'");
  append(std::string(key), hash, std::move(value));
}

bool Dictionary::TryAdd(std::string&& key, Variant&& value) {
  std::uint32_t hash = hashOf(key);
  // Returns before anything is moved, so the caller keeps key and value on a duplicate.
  if (findSlot(key, hash) >= 0) return false;
  append(std::move(key), hash, std::move(value));
  return true;
}

void Dictionary::Remove(std::string_view key) {
  long i = findSlot(key, hashOf(key));
  if (i < 0) raise(kElementNotFound, "Element not found: '" + std::string(key) + "'");
  // The entry stays in place (its bucket keeps probe chains intact) until the next compaction.
  Entry& removed = entries_[static_cast<std::size_t>(i)];
  removed.alive = false;
  // Releases the value now rather than at the next compaction.
  removed.value = Variant();
  --live_;
  if (live_ == 0)
    RemoveAll();
  else if (entries_.size() > 2 * kLinearLimit && entries_.size() - live_ > live_)
    compact();  // removed entries never outnumber live ones, so lookups and iteration stay fast
}

void Dictionary::RemoveAll() {
  entries_.clear();
  buckets_.clear();
  live_ = 0;
}

std::vector<std::string> Dictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(live_);
  for (const Entry& e : *this) keys.push_back(e.key);
  return keys;
}

std::vector<Variant> Dictionary::Items() const {
  std::vector<Variant> items;
  items.reserve(live_);
  for (const Entry& e : *this) items.push_back(e.value);
  return items;
}

// Looking up a missing key adds it at the end with a default value; find leaves the dictionary
// unchanged.
Variant& Dictionary::operator[](std::string_view key) {
  std::uint32_t hash = hashOf(key);
  long i = findSlot(key, hash);
  if (i >= 0) return entries_[static_cast<std::size_t>(i)].value;
  return append(std::string(key), hash, Variant());
}

// The pointer leads into entries_, so adding or removing a key can invalidate it.
const Variant* Dictionary::find(std::string_view key) const {
  long i = findSlot(key, hashOf(key));
  return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].value;
}

Variant* Dictionary::find(std::string_view key) {
  long i = findSlot(key, hashOf(key));
  return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].value;
}

}  // namespace kvfin
