// The document stores the reference-data and order suites run against: the embedded store in a
// fresh folder, and pouchdb-server (shared by the test program, its databases recreated for
// each test). Each test starts with the databases of funds, strategies, profiles and orders,
// the configuration "ordersdb" -> "orders/" and the counter "order" at its first revision.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/embedded_store.h"
#include "core/error.h"
#include "core/json.h"
#include "core/message_box.h"
#include "core/registry.h"
#include "tests/support/pouchdb_server.h"

namespace kvfin::test {

enum class StoreKind { Embedded, Pouchdb };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Embedded ? "Embedded" : "Pouchdb";
}

inline const std::vector<std::string>& RecordDatabases() {
  static const std::vector<std::string> names = {"fund", "strategy", "userprofile", "orders",
                                                 "kvl_configsys", "fountain"};
  return names;
}

class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Embedded) {
      OpenEmbeddedStore("");
    } else {
      PouchdbServer& server = SharedPouchdbServer();
      for (const auto& db : RecordDatabases()) server.recreateDatabase(db);
      registry::serverBase() = server.base();
      Configure();
    }
    previousSink_ = SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  }

  void TearDown() override {
    SetMessageSink(previousSink_);
    registry::serverBase().clear();
    for (const auto& folder : folders_) std::filesystem::remove_all(folder);
  }

  // Drops a database, so that every write into it is refused.
  void DropDatabase(const std::string& name) {
    if (GetParam() == StoreKind::Pouchdb)
      RawHttp(SharedPouchdbServer().port(), "DELETE", "/" + name);
    else
      OpenEmbeddedStore(name);  // the embedded store has no drop: a fresh store without them
  }

  // Writes a document given as JSON text to path (database path + key) below the base address.
  void Put(const std::string& path, const std::string& json) {
    auto doc = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(json));
    ASSERT_TRUE(doc) << json;
    registry::instance<clsCouchdb>()->UpdateCouch(doc, registry::serverBase() + path);
  }

  // The stored text of path as the store answers it.
  std::string Get(const std::string& path) {
    return registry::instance<clsCouchdb>()->CouchdbQuery(registry::serverBase() + path);
  }

  // The stored document of path, parsed.
  Ref<Dictionary> GetDoc(const std::string& path) {
    return std::dynamic_pointer_cast<Dictionary>(clsJson().parse(Get(path)));
  }

  // The stored text of path without its "_rev" member and with "_id" first, for comparing
  // with what was written.
  std::string GetWithoutRev(const std::string& path) {
    Ref<Dictionary> doc = GetDoc(path);
    if (!doc) return "<not a JSON object>";
    // Stores differ in where they put "_id" (pouchdb-server moves it to the end): put it first.
    auto out = std::make_shared<Dictionary>();
    if (const Variant* id = doc->find("_id")) out->Add("_id", *id);
    for (const auto& entry : *doc)
      if (entry.key != "_id" && entry.key != "_rev") out->Add(entry.key, entry.value);
    return clsJson().toString(Variant(out));
  }

  // The revision number of a stored document (0 when it has none).
  int RevisionOf(const std::string& path) {
    Ref<Dictionary> doc = GetDoc(path);
    const Variant* rev = doc ? doc->find("_rev") : nullptr;
    return rev ? std::stoi(rev->toText()) : 0;
  }

  static int ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  }

  std::vector<std::string> messages;

 private:
  // A new embedded store in a folder of its own, holding every record database but the ones
  // dropped so far.
  void OpenEmbeddedStore(const std::string& drop) {
    if (!drop.empty()) dropped_.push_back(drop);
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("kvfin-records-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_));
    std::filesystem::remove_all(folder);
    folders_.push_back(folder);
    CreateEmbeddedStore(folder.string());
    for (const auto& db : RecordDatabases())
      if (std::find(dropped_.begin(), dropped_.end(), db) == dropped_.end())
        CreateEmbeddedDatabase(folder.string(), db);
    registry::serverBase() = "file:" + folder.string() + "/";
    Configure();
  }

  void Configure() {
    if (std::find(dropped_.begin(), dropped_.end(), "kvl_configsys") != dropped_.end()) return;
    Put("kvl_configsys/ordersdb", R"({"datafile":"orders/"})");
    Put("fountain/order", "{}");
  }

  std::vector<std::filesystem::path> folders_;
  std::vector<std::string> dropped_;
  MessageSink previousSink_;
  static inline int serial_ = 0;
};

}  // namespace kvfin::test
