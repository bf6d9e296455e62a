// Failures of the store's transports: a port nobody listens on, a server that never answers,
// a server that stops in the middle of a run and comes back, an embedded store that is not
// there. Each raises an error that says what happened and where, and never shows the
// credentials of the address.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/message_box.h"
#include "core/registry.h"
#include "core/store_transport.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/pouchdb_server.h"
#include "tests/support/store_fixture.h"

namespace kvfin {
namespace {

std::string withCredentials(int port) {
  return "http://alice:s3cr3t@127.0.0.1:" + std::to_string(port) + "/";
}

// Runs an operation that must fail and returns its error.
Error failureOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Error& e) {
    return e;
  }
  ADD_FAILURE() << "the operation did not fail";
  return Error(0, "");
}

class HttpFailures : public testing::Test {
 protected:
  void SetUp() override {
    previousSink = SetMessageSink([this](const std::string& text) { messages.push_back(text); });
    previousSettings = storeSettings();
  }
  void TearDown() override {
    SetMessageSink(previousSink);
    storeSettings() = previousSettings;
    registry::serverBase().clear();
  }
  void expectClean(const Error& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("alice"), std::string::npos) << e.what();
  }
  clsCouchdb db;
  std::vector<std::string> messages;
  MessageSink previousSink;
  StoreSettings previousSettings;
};

TEST_F(HttpFailures, EveryOperationOnAClosedPortRaisesUnavailableWithoutCredentials) {
  const int port = test::FreeLoopbackPort();
  const std::string base = withCredentials(port);
  registry::serverBase() = base;
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"CouchdbQuery", [&] { db.CouchdbQuery(base + "fund/x"); }},
      {"GetCouchDBItem", [&] { db.GetCouchDBItem(base + "fund/x"); }},
      {"UpdateCouch", [&] { db.UpdateCouch(std::make_shared<Dictionary>(), base + "fund/x"); }},
      {"GetUniqueId", [&] { db.GetUniqueId("order", "VIDID"); }},
      {"GetConfigDatafile", [&] { db.GetConfigDatafile("ordersdb"); }},
  };
  for (const auto& [name, operation] : operations) {
    Error e = failureOf(operation);
    EXPECT_EQ(e.number(), kStoreUnavailable) << name << ": " << e.what();
    EXPECT_NE(e.description().find("http://127.0.0.1:" + std::to_string(port) + "/"), std::string::npos)
        << name << ": " << e.description();
    EXPECT_NE(e.description().find("refused"), std::string::npos) << name << ": " << e.description();
    expectClean(e);
  }
  EXPECT_TRUE(messages.empty()) << "a transport failure shows no message";
}

TEST_F(HttpFailures, ASilentServerTimesOutWithinTheSetting) {
  test::FakeHttpServer server;
  server.silent(true);
  storeSettings().requestTimeout = 0.3;
  const std::string base = withCredentials(server.port());
  for (auto operation : std::vector<std::function<void()>>{
           [&] { db.CouchdbQuery(base + "fund/x"); },
           [&] { db.UpdateCouch(std::make_shared<Dictionary>(), base + "fund/x"); }}) {
    Error e = failureOf(operation);
    EXPECT_EQ(e.number(), kStoreUnavailable) << e.what();
    EXPECT_NE(e.description().find("no answer"), std::string::npos) << e.description();
    expectClean(e);
  }
}

TEST_F(HttpFailures, ServerStoppedMidRunRaisesThenWorksAgainOnceBack) {
  test::PouchdbServer server;
  server.start();
  server.createDatabase("fountain");
  const std::string base = server.base();
  registry::serverBase() = base;
  db.UpdateCouch(std::make_shared<Dictionary>(), base + "fountain/order");
  EXPECT_EQ(db.GetUniqueId("order", "VIDID"), "VIDID0000001");

  const int port = server.port();
  server.stop();
  for (auto operation : std::vector<std::function<void()>>{
           [&] { db.CouchdbQuery(base + "fountain/order"); },
           [&] { db.UpdateCouch(std::make_shared<Dictionary>(), base + "fountain/other"); },
           [&] { db.GetUniqueId("order", "VIDID"); }}) {
    Error e = failureOf(operation);
    EXPECT_EQ(e.number(), kStoreUnavailable) << e.what();
    EXPECT_NE(e.description().find(base), std::string::npos) << e.description();
  }

  server.start(port);  // in memory: it comes back empty
  server.createDatabase("fountain");
  db.UpdateCouch(std::make_shared<Dictionary>(), base + "fountain/order");
  EXPECT_EQ(db.GetUniqueId("order", "VIDID"), "VIDID0000001");
}

TEST_F(HttpFailures, EmbeddedStoreThatIsNotThereRaisesWithItsFolder) {
  test::TempFolder folder;
  const std::string base = "file:" + folder.path() + "/";
  Error e = failureOf([&] { db.CouchdbQuery(base + "fund/x"); });
  EXPECT_EQ(e.number(), kStoreUnavailable);
  EXPECT_NE(e.description().find(folder.path()), std::string::npos) << e.description();
  EXPECT_NE(e.description().find("kvfin init"), std::string::npos) << e.description();

  e = failureOf([&] { db.CouchdbQuery("file://somehost/store/fund/x"); });
  EXPECT_EQ(e.number(), kStoreBadAddress) << e.what();
}

}  // namespace
}  // namespace kvfin
