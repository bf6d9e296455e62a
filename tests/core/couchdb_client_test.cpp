// What clsCouchdb puts on the wire and how it reads the answers, seen through a scripted HTTP
// server: the cache-buster, trimming, doubled slashes, the PUT's header and body, basic
// authentication from the address, one kept-alive connection, refused writes, the revision
// number's range, the configuration lookup, and the two messages when no client can be made.
#include <gtest/gtest.h>

#include <vector>

#include "core/class_factory.h"
#include "core/clock.h"
#include "core/couchdb.h"
#include "core/day_number.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/message_box.h"
#include "core/registry.h"
#include "core/roots.h"
#include "core/store_transport.h"
#include "tests/support/fake_http_server.h"

namespace kvfin {
namespace {

using test::FakeHttpServer;

class CouchdbClient : public testing::Test {
 protected:
  void SetUp() override {
    // 21 December 2026, 15:05:09
    SetFixedClock(DayNumberFromCivil(2026, 12, 21) + (15 * 3600 + 5 * 60 + 9) / 86400.0);
    registry::serverBase() = server.base();
    previousSink = SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  }
  void TearDown() override {
    ClearFixedClock();
    SetMessageSink(previousSink);
    SetTransportCreationFailsForTesting(false);
    registry::serverBase().clear();
  }
  FakeHttpServer server;
  clsCouchdb db;
  std::vector<std::string> messages;
  MessageSink previousSink;
};

TEST_F(CouchdbClient, QuerySendsTheTrimmedAddressWithTheCacheBuster) {
  server.reply(200, R"({"_id":"x"})");
  EXPECT_EQ(db.CouchdbQuery("  " + server.base() + "fund/x \t"), R"({"_id":"x"})");
  EXPECT_EQ(db.GetCouchDBItem(server.base() + "fund/x"), R"({"_id":"x"})");
  auto sent = server.requests();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& r : sent) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/fund/x?@NOW=12/21/26%2015:05:09");
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.headers.find("Content-Type"), std::string::npos) << r.headers;
  }
}

TEST_F(CouchdbClient, AddressesAreSentWithDoubledSlashesMadeOneAndASecondQuestionMarkKept) {
  db.CouchdbQuery(server.base() + "/holidays//USD");
  db.CouchdbQuery(server.base() + "db/_all_docs?limit=1");
  auto sent = server.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].target, "/holidays/USD?@NOW=12/21/26%2015:05:09");
  EXPECT_EQ(sent[1].target, "/db/_all_docs?limit=1?@NOW=12/21/26%2015:05:09");
}

TEST_F(CouchdbClient, QueryReturnsTheBodyWhateverTheStatus) {
  server.reply(404, R"({"error":"not_found","reason":"missing"})");
  EXPECT_EQ(db.CouchdbQuery(server.base() + "fund/none"), R"({"error":"not_found","reason":"missing"})");
}

TEST_F(CouchdbClient, UpdateSendsTheDocumentAsJsonWithoutCacheBusterAndLeavesItUnchanged) {
  server.reply(201, R"({"ok":true,"id":"a","rev":"2-x"})");
  auto empty = std::make_shared<Dictionary>();
  db.UpdateCouch(empty, server.base() + "fund/a");
  auto doc = std::make_shared<Dictionary>();
  doc->Add("_rev", "1-abc");
  doc->Add("name", "A");
  db.UpdateCouch(doc, server.base() + "fund/a");
  auto sent = server.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "PUT");
  EXPECT_EQ(sent[0].target, "/fund/a");
  EXPECT_EQ(sent[0].body, "{}");
  EXPECT_NE(sent[0].headers.find("Content-Type: application/json"), std::string::npos) << sent[0].headers;
  EXPECT_EQ(sent[1].body, R"({"_rev":"1-abc","name":"A"})");
  EXPECT_EQ(doc->Count(), 2);
  EXPECT_EQ(doc->Item("_rev").toText(), "1-abc");
  EXPECT_EQ(empty->Count(), 0);
}

TEST_F(CouchdbClient, RequestsShareOneKeptAliveConnection) {
  for (int i = 0; i < 5; ++i) db.CouchdbQuery(server.base() + "fund/x");
  db.UpdateCouch(std::make_shared<Dictionary>(), server.base() + "fund/x");
  EXPECT_EQ(server.requests().size(), 6u);
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(CouchdbClient, CredentialsInTheAddressGoAsBasicAuthenticationOnly) {
  std::string base = "http://alice:s3cr3t%20p@127.0.0.1:" + std::to_string(server.port()) + "/";
  db.CouchdbQuery(base + "fund/x");
  db.UpdateCouch(std::make_shared<Dictionary>(), base + "fund/x");
  for (const auto& r : server.requests()) {
    EXPECT_NE(r.headers.find("Authorization: Basic YWxpY2U6czNjcjN0IHA="), std::string::npos) << r.headers;
    EXPECT_EQ(r.target.find("alice"), std::string::npos);
    EXPECT_EQ(r.target.rfind("/fund/x", 0), 0u) << r.target;
  }
}

TEST_F(CouchdbClient, RefusedWritesRaiseWithAddressStatusAndReason) {
  struct Case {
    int status;
    const char* body;
    int number;
    const char* reason;
  };
  const Case cases[] = {
      {409, R"({"error":"conflict","reason":"Document update conflict."})", kDocumentConflict, "conflict"},
      {404, R"({"error":"not_found","reason":"Database does not exist."})", kStoreRefused, "Database does not exist."},
      {400, R"({"error":"bad_request","reason":"invalid_json"})", kStoreRefused, "invalid_json"},
      {401, R"({"error":"unauthorized","reason":"Name or password is incorrect."})", kStoreRefused, "unauthorized"},
      {500, "upstream exploded", kStoreRefused, "upstream exploded"},
  };
  std::string base = "http://alice:s3cr3t@127.0.0.1:" + std::to_string(server.port()) + "/";
  for (const auto& c : cases) {
    server.reply(c.status, c.body);
    try {
      db.UpdateCouch(std::make_shared<Dictionary>(), base + "orders/VIDID0000001");
      ADD_FAILURE() << c.status << " was reported as success";
    } catch (const Error& e) {
      const std::string& d = e.description();
      EXPECT_EQ(e.number(), c.number) << d;
      EXPECT_NE(d.find("127.0.0.1:" + std::to_string(server.port()) + "/orders/VIDID0000001"), std::string::npos) << d;
      EXPECT_NE(d.find(std::to_string(c.status)), std::string::npos) << d;
      EXPECT_NE(d.find(c.reason), std::string::npos) << d;
      EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("alice"), std::string::npos) << e.what();
    }
  }
}

TEST_F(CouchdbClient, RevisionNumberIsReadAsA32BitIntegerUpToSevenHexDigits) {
  struct Case {
    const char* rev;
    const char* id;  // nullptr: the call fails with number
    int number;
  };
  const Case cases[] = {
      {"12-abc", "VIDID000000C", 0},
      {"32768-abc", "VIDID0008000", 0},
      {"268435455-abc", "VIDIDFFFFFFF", 0},
      {" 7-abc ", "VIDID0000007", 0},
      {"268435456-abc", nullptr, kOverflow},
      {"99999999999-abc", nullptr, kOverflow},
      {"abc", nullptr, kInvalidArgument},
      {"x-abc", nullptr, kTypeMismatch},
  };
  for (const auto& c : cases) {
    server.reply(200, std::string(R"({"_id":"order","_rev":")") + c.rev + "\"}");
    if (c.id) {
      EXPECT_EQ(db.GetUniqueId("order", "VIDID"), c.id) << c.rev;
      continue;
    }
    try {
      db.GetUniqueId("order", "VIDID");
      ADD_FAILURE() << c.rev << " gave a number";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.number) << c.rev << ": " << e.description();
    }
  }
  EXPECT_EQ(server.requests().back().target, "/fountain/order");
}

TEST_F(CouchdbClient, ConfigurationLookupNeedsAJsonObject) {
  server.reply(200, R"({"_id":"ordersdb","datafile":"orders/"})");
  EXPECT_EQ(db.GetConfigDatafile("ordersdb"), "orders/");
  EXPECT_EQ(server.requests().back().target, "/kvl_configsys/ordersdb?@NOW=12/21/26%2015:05:09");
  server.reply(200, "not json");
  try {
    db.GetConfigDatafile("ordersdb");
    FAIL() << "a non-object answer gave a path";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kObjectRequired);
  }
}

TEST_F(CouchdbClient, WithoutAClientTheQueryShowsBothMessagesAndReturnsNothing) {
  SetTransportCreationFailsForTesting(true);
  EXPECT_EQ(db.CouchdbQuery(server.base() + "fund/x"), "");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error 0 has occured while creating a MSXML.XMLHTTPRequest object");
  EXPECT_EQ(messages[1], "For some reason I wasn't able to make a MSXML2.XMLHTTP object");
  try {
    db.UpdateCouch(std::make_shared<Dictionary>(), server.base() + "fund/x");
    FAIL() << "a write without a client was reported as success";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kStoreUnavailable);
  }
  EXPECT_EQ(messages.size(), 2u) << "the write shows no message";
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CouchdbClient, AddressWithoutSchemeIsRejectedClearly) {
  registry::serverBase().clear();
  try {
    db.CouchdbQuery("fund/x");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kStoreBadAddress);
    EXPECT_NE(e.description().find("setserver"), std::string::npos) << e.description();
  }
}

TEST_F(CouchdbClient, IsTheRegistrysClassWithItsPublicCounter) {
  cGKVL root;
  EXPECT_EQ(root.cdb(), root.cdb());
  EXPECT_EQ(root.cdb(), registry::instance<clsCouchdb>());
  auto made = std::dynamic_pointer_cast<clsCouchdb>(CreateObject("clsCouchdb"));
  ASSERT_TRUE(made);
  EXPECT_NE(made, root.cdb());
  EXPECT_EQ(made->unique_cnt, 0);
  EXPECT_STREQ(made->className(), "clsCouchdb");
}

}  // namespace
}  // namespace kvfin
