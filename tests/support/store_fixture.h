// A fresh document store for one test, of either kind: a database set on the shared
// pouchdb-server (each database deleted and made again), or an embedded store in a temporary
// folder. The same suites run against both, to show that the embedded store behaves as the
// server does.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kvfin::test {

enum class StoreKind { Pouchdb, Embedded };

// For INSTANTIATE_TEST_SUITE_P(..., testing::Values(StoreKind::Pouchdb, StoreKind::Embedded),
//                              StoreKindName)
std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info);

// A temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class TestStore {
 public:
  // Starts (or reaches) the store and sets this thread's server base address to it.
  explicit TestStore(StoreKind kind);
  ~TestStore();
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;

  StoreKind kind() const { return kind_; }
  // The base address, with its trailing "/".
  const std::string& base() const { return base_; }
  // A new, empty database (name without "/").
  void createDatabase(std::string_view name);
  // Removes a database with all its documents (nothing when there is none).
  void dropDatabase(std::string_view name);

 private:
  StoreKind kind_;
  std::string base_;
  TempFolder folder_;
  std::string previousBase_;
};

// A fixture for suites parameterised by the kind of store.
class StoreTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  void TearDown() override;
  TestStore& store() { return *store_; }

 private:
  std::unique_ptr<TestStore> store_;
};

}  // namespace kvfin::test
