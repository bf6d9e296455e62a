#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/collection.h"
#include "core/dictionary.h"
#include "tests/support/error_number.h"

using namespace kvfin;

namespace {

using kvfin::test_support::errorOf;

std::string joinedKeys(const Dictionary& d) {
  std::string out;
  for (const auto& k : d.Keys()) out += k + ",";
  return out;
}

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
  Dictionary d;
  d.Add("b", 1);
  d.Add("a", 2);
  d["c"] = 3;   // assigning to an absent key appends it
  d["b"] = 10;  // and to a present key replaces in place
  EXPECT_EQ(joinedKeys(d), "b,a,c,");
  EXPECT_EQ(d["b"].toLong(), 10);
  EXPECT_EQ(d.Count(), 3);
  std::vector<Variant> items = d.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].toLong(), 3);
}

TEST(Dictionary, KeysAreExactAndAddOfAPresentKeyFails) {
  Dictionary d;
  d.Add("Key", 1);
  EXPECT_FALSE(d.Exists("key"));
  EXPECT_FALSE(d.Exists("Key "));
  EXPECT_EQ(errorOf([&] { d.Add("Key", 2); }), kDuplicateKey);
  EXPECT_EQ(d["Key"].toLong(), 1);
}

TEST(Dictionary, ReadingAnAbsentKeyAddsItEmptyButFindDoesNot) {
  Dictionary d;
  d.Add("x", 1);
  EXPECT_EQ(d.find("missing"), nullptr);
  EXPECT_EQ(d.Count(), 1);
  EXPECT_TRUE(d["missing"].isEmpty());
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(joinedKeys(d), "x,missing,");
}

TEST(Dictionary, RemoveKeepsOrderOfTheRestAndFailsOnAbsentKeys) {
  Dictionary d;
  for (int i = 0; i < 5; ++i) d.Add("k" + std::to_string(i), i);
  d.Remove("k1");
  d.Remove("k3");
  EXPECT_EQ(joinedKeys(d), "k0,k2,k4,");
  EXPECT_EQ(errorOf([&] { d.Remove("k1"); }), kElementNotFound);
  d.Add("k1", 11);  // a removed key can come back, at the end
  EXPECT_EQ(joinedKeys(d), "k0,k2,k4,k1,");
  d.RemoveAll();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_FALSE(d.Exists("k0"));
}

// Many insertions and removals through the hashed index, checked against a reference set.
TEST(Dictionary, LargeChurnAgreesWithAReferenceSet) {
  Dictionary d;
  std::unordered_set<std::string> reference;
  unsigned state = 12345;
  for (int step = 0; step < 200000; ++step) {
    state = state * 1103515245u + 12345u;
    std::string key = "id" + std::to_string((state >> 8) % 5000);
    if (reference.count(key)) {
      d.Remove(key);
      reference.erase(key);
    } else {
      d.Add(key, step);
      reference.insert(key);
    }
  }
  ASSERT_EQ(static_cast<std::size_t>(d.Count()), reference.size());
  for (const auto& key : reference) EXPECT_TRUE(d.Exists(key)) << key;
  std::size_t seen = 0;
  for (const auto& entry : d) {
    EXPECT_TRUE(reference.count(entry.key)) << entry.key;
    ++seen;
  }
  EXPECT_EQ(seen, reference.size());
}

// Removals compact the entries, so the survivors keep their order and stay reachable.
TEST(Dictionary, RemovingMostEntriesKeepsTheRestInOrder) {
  Dictionary d;
  for (int i = 0; i < 1000; ++i) d.Add("k" + std::to_string(i), i);
  for (int i = 0; i < 1000; ++i)
    if (i % 100 != 7) d.Remove("k" + std::to_string(i));
  EXPECT_EQ(d.Count(), 10);
  EXPECT_EQ(joinedKeys(d), "k7,k107,k207,k307,k407,k507,k607,k707,k807,k907,");
  EXPECT_EQ(d["k507"].toLong(), 507);
  EXPECT_FALSE(d.Exists("k506"));
  d.Add("k506", -1);
  EXPECT_EQ(d.Keys().back(), "k506");
  EXPECT_EQ(d.Count(), 11);
}

TEST(Collection, NumberedFromOne) {
  Collection c;
  c.Add("a");
  c.Add(2);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Item(1).toText(), "a");
  EXPECT_EQ(c(2).toLong(), 2);
  EXPECT_EQ(errorOf([&] { c.Item(0); }), kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { c.Item(3); }), kSubscriptOutOfRange);
  c.Remove(1);
  EXPECT_EQ(c.Item(1).toLong(), 2);
}

TEST(Table, EachDimensionHasItsOwnBounds) {
  Table t(0, 2, 1, 3);  // rows 0..2, columns 1..3
  EXPECT_EQ(t.rank(), 2);
  EXPECT_EQ(t.lbound(1), 0);
  EXPECT_EQ(t.ubound(2), 3);
  t(2, 3) = 7.5;
  t(0, 1) = -1;
  EXPECT_EQ(t(2, 3), 7.5);
  EXPECT_EQ(t(0, 1), -1);
  EXPECT_EQ(errorOf([&] { t(3, 1); }), kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { t(0, 0); }), kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { t(1); }), kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { t.ubound(3); }), kSubscriptOutOfRange);

  Table unallocated;
  EXPECT_FALSE(unallocated.allocated());
  EXPECT_EQ(errorOf([&] { unallocated(1); }), kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { unallocated.lbound(); }), kSubscriptOutOfRange);

  IntTable codes(1, 2);
  codes(2) = 32767;
  EXPECT_EQ(codes(2), 32767);
  EXPECT_EQ(codes(1), 0);
}

}  // namespace
