/*
 * Points registry::serverBase() at a store of the chosen kind: the shared server's address, or a
 * "file:" address in a temporary folder. Creating and dropping a database branch on that same
 * kind. The destructor puts the previous address back, so nested stores must end in the reverse
 * order of their making.
 */
#include "store_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/embedded_store.h"
#include "core/registry.h"
#include "pouchdb_server.h"

namespace kvfin::test {

std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Pouchdb ? "PouchdbServer" : "EmbeddedStore";
}

TempFolder::TempFolder() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/kvfin-store-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With the error_code overload a failed removal is ignored instead of throwing from the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TestStore::TestStore(StoreKind kind) : kind_(kind), previousBase_(registry::serverBase()) {
  if (kind == StoreKind::Pouchdb) {
    base_ = SharedPouchdbServer().base();
  } else {
    base_ = "file:" + folder_.path() + "/";
    CreateEmbeddedStore(folder_.path());
  }
  registry::serverBase() = base_;
}

TestStore::~TestStore() { registry::serverBase() = previousBase_; }

void TestStore::createDatabase(std::string_view name) {
  if (kind_ == StoreKind::Pouchdb)
    SharedPouchdbServer().recreateDatabase(name);
  else
    CreateEmbeddedDatabase(folder_.path(), name);
}

void TestStore::dropDatabase(std::string_view name) {
  if (kind_ == StoreKind::Pouchdb)
    RawHttp(SharedPouchdbServer().port(), "DELETE", "/" + std::string(name));
  else
    DropEmbeddedDatabase(folder_.path(), name);
}

void StoreTest::SetUp() { store_ = std::make_unique<TestStore>(GetParam()); }

void StoreTest::TearDown() { store_.reset(); }

}  // namespace kvfin::test
