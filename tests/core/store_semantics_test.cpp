// The document store's rules, held by the same cases against pouchdb-server and against the
// embedded store: missing databases and documents, "_id" and "_rev" on read, the revision
// check on write, revision numbering, refused writes raised, document keys kept to one
// document, and the configuration lookup.
#include <gtest/gtest.h>

#include <regex>

#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/document_key.h"
#include "core/error.h"
#include "core/json.h"
#include "core/registry.h"
#include "tests/support/store_fixture.h"

namespace kvfin {
namespace {

using test::StoreKind;

// Gives null when the parsed text is not a Dictionary, so a caller that uses the result directly
// asserts on it first.
Ref<Dictionary> parse(const std::string& text) {
  return std::dynamic_pointer_cast<Dictionary>(clsJson().parse(text));
}

// A null document and a missing key both give "<absent>", so a failed read shows up as a plain
// mismatch. A member holding empty text still gives "" and stays distinct from an absent one.
std::string member(const Ref<Dictionary>& doc, std::string_view key) {
  const Variant* v = doc ? doc->find(key) : nullptr;
  return v ? v->toText() : "<absent>";
}

Ref<Dictionary> record(std::initializer_list<std::pair<const char*, Variant>> members) {
  auto doc = std::make_shared<Dictionary>();
  for (const auto& [key, value] : members) doc->Add(key, value);
  return doc;
}

class StoreSemantics : public test::StoreTest {
 protected:
  // The docs database has to exist before a case starts, because a write to a missing database is
  // refused.
  void SetUp() override {
    StoreTest::SetUp();
    store().createDatabase("docs");
  }
  // Puts the key into the address as it stands. A key with characters that mean something in an
  // address must go through EncodeDocumentKey first.
  std::string at(std::string_view key) { return store().base() + "docs/" + std::string(key); }
  clsCouchdb db;
};

TEST_P(StoreSemantics, MissingDocumentReadsAsNotFoundMissing) {
  auto answer = parse(db.CouchdbQuery(at("nobody")));
  ASSERT_TRUE(answer);
  EXPECT_EQ(member(answer, "error"), "not_found");
  EXPECT_EQ(member(answer, "reason"), "missing");
  EXPECT_FALSE(answer->Exists("_id"));
  EXPECT_FALSE(answer->Exists("_rev"));
}

TEST_P(StoreSemantics, MissingDatabaseRefusesReadsAndWrites) {
  auto answer = parse(db.CouchdbQuery(store().base() + "nodb/x"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(member(answer, "error"), "not_found");
  // The exact wording of the reason is held for the embedded store only; for pouchdb-server the
  // error member is enough.
  if (GetParam() == StoreKind::Embedded) {
    EXPECT_EQ(member(answer, "reason"), "Database does not exist.");
  }
  // A read reports the missing database inside its answer, but a write raises. The description
  // must carry the address, the HTTP status and the store's error word, so that the caller can
  // tell which write failed and why.
  try {
    db.UpdateCouch(record({{"a", 1}}), store().base() + "nodb/x");
    FAIL() << "a write to a missing database was not refused";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kStoreRefused);
    EXPECT_NE(e.description().find("nodb/x"), std::string::npos) << e.description();
    EXPECT_NE(e.description().find("404"), std::string::npos) << e.description();
    EXPECT_NE(e.description().find("not_found"), std::string::npos) << e.description();
  }
}

TEST_P(StoreSemantics, StoredDocumentComesBackWithIdRevisionAndMembers) {
  db.UpdateCouch(record({{"name", "Alpha Fund"}, {"limit", 1.5}, {"n", 7}}), at("f1"));
  auto doc = parse(db.GetCouchDBItem(at("f1")));
  ASSERT_TRUE(doc);
  EXPECT_EQ(member(doc, "_id"), "f1");
  // A first write gets number 1, a dash and 32 lower-case hex digits. regex_match compares the
  // whole text, so an extra or missing digit fails.
  EXPECT_TRUE(std::regex_match(member(doc, "_rev"), std::regex("1-[0-9a-f]{32}"))) << member(doc, "_rev");
  EXPECT_EQ(member(doc, "name"), "Alpha Fund");
  EXPECT_EQ(member(doc, "limit"), "1.5");
  EXPECT_EQ(member(doc, "n"), "7");
}

TEST_P(StoreSemantics, RevisionCheckRefusesMissingAndStaleRevisionsAndChangesNothing) {
  db.UpdateCouch(record({{"v", "first"}}), at("d"));
  auto first = parse(db.CouchdbQuery(at("d")));
  const std::string rev1 = member(first, "_rev");

  struct Case {
    const char* what;
    Ref<Dictionary> doc;
  };
  // Either document would replace "first" with "lost" if it got through. One leaves the revision
  // out, the other has a well-formed revision that the store did not issue, so the check has to
  // compare with the stored one and not just look at the form.
  const Case refused[] = {
      {"no _rev", record({{"v", "lost"}})},
      {"a made-up _rev", record({{"_rev", "1-00000000000000000000000000000000"}, {"v", "lost"}})},
  };
  for (const auto& c : refused) {
    try {
      db.UpdateCouch(c.doc, at("d"));
      ADD_FAILURE() << c.what << ": the write was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kDocumentConflict) << c.what << ": " << e.description();
      EXPECT_NE(e.description().find("409"), std::string::npos) << e.description();
    }
  }
  EXPECT_EQ(member(parse(db.CouchdbQuery(at("d"))), "v"), "first");

  // The current revision is accepted once; the same revision a second time is stale.
  first->Item("v") = "second";
  db.UpdateCouch(first, at("d"));
  // Because the argument keeps its old _rev, sending first again below is a stale write: it
  // carries the 1- revision while the store is at 2-. If UpdateCouch put the new revision into its
  // argument, that second write would be accepted.
  EXPECT_EQ(member(first, "_rev"), rev1) << "UpdateCouch must not change its argument";
  auto second = parse(db.CouchdbQuery(at("d")));
  EXPECT_EQ(member(second, "v"), "second");
  EXPECT_EQ(member(second, "_rev").substr(0, 2), "2-");
  EXPECT_THROW(db.UpdateCouch(first, at("d")), Error);
  EXPECT_EQ(member(parse(db.CouchdbQuery(at("d"))), "v"), "second");
}

TEST_P(StoreSemantics, RevisionForADocumentThatDoesNotExistIsAConflict) {
  try {
    // The revision is well formed but there is no document to compare it with. It must be refused
    // like a stale one, and the read afterwards shows that the refused write created nothing.
    db.UpdateCouch(record({{"_rev", "3-0123456789abcdef0123456789abcdef"}}), at("ghost"));
    FAIL() << "accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kDocumentConflict);
  }
  EXPECT_EQ(member(parse(db.CouchdbQuery(at("ghost"))), "error"), "not_found");
}

TEST_P(StoreSemantics, EveryAcceptedWriteAddsOneToTheRevisionNumber) {
  db.UpdateCouch(record({{"k", 0}}), at("c"));
  for (int i = 1; i <= 4; ++i) {
    // Each round reads the document again to pick up the current _rev; reusing an older one would
    // end in a conflict. The creating write and four updates give "5-", and k ends at the last i,
    // 4.
    auto doc = parse(db.CouchdbQuery(at("c")));
    doc->Item("k") = i;
    db.UpdateCouch(doc, at("c"));
  }
  auto doc = parse(db.CouchdbQuery(at("c")));
  EXPECT_EQ(member(doc, "_rev").substr(0, 2), "5-");
  EXPECT_EQ(member(doc, "k"), "4");
}

TEST_P(StoreSemantics, EncodedKeysReachExactlyTheirOwnDocument) {
  store().createDatabase("other");
  // A document outside docs that the key "../other/x" would reach if its dots and slashes acted as
  // path steps. The checks at the end show it still has its first revision and its own content.
  db.UpdateCouch(record({{"who", "victim"}}), store().base() + "other/x");
  // These keys hold characters an address gives a meaning to: slash, question mark, hash, percent
  // sign, dot steps and blanks, and also bytes beyond ASCII. "%2F" shows that a percent sign in
  // the key is itself encoded; otherwise the document would come back with the id "/".
  const char* keys[] = {"a/b", "x?y=1", "h#frag", "100%", "..", ".", "../other/x",
                        "with blank", "caf\xC3\xA9", "%2F"};
  for (const char* key : keys) {
    std::string address = at(EncodeDocumentKey(key));
    // The record carries no _rev, so if two keys led to the same document, the second write would
    // raise a conflict.
    db.UpdateCouch(record({{"key", key}}), address);
    auto doc = parse(db.CouchdbQuery(address));
    EXPECT_EQ(member(doc, "_id"), key) << "key " << key;
    EXPECT_EQ(member(doc, "key"), key) << "key " << key;
  }
  auto victim = parse(db.CouchdbQuery(store().base() + "other/x"));
  EXPECT_EQ(member(victim, "who"), "victim");
  EXPECT_EQ(member(victim, "_rev").substr(0, 2), "1-");
}

TEST_P(StoreSemantics, CacheBusterAndDoubledSlashesAreHarmless) {
  db.UpdateCouch(record({{"v", 1}}), at("s"));
  // The base already ends with a slash, as at() relies on, so this address has a doubled slash
  // both before and after docs, with blanks around the whole. It must still lead to the document
  // s.
  auto doc = parse(db.CouchdbQuery("  " + store().base() + "/docs//s  "));
  EXPECT_EQ(member(doc, "_id"), "s");
}

TEST_P(StoreSemantics, ConfigurationLookupReadsDatafile) {
  // GetConfigDatafile takes a bare name and looks it up in kvl_configsys, so the database needs
  // exactly this name. A document without datafile and a document that does not exist both give
  // empty text instead of an error.
  store().createDatabase("kvl_configsys");
  db.UpdateCouch(record({{"datafile", "orders/"}}), store().base() + "kvl_configsys/ordersdb");
  db.UpdateCouch(record({{"other", "x"}}), store().base() + "kvl_configsys/nodatafile");
  EXPECT_EQ(db.GetConfigDatafile("ordersdb"), "orders/");
  EXPECT_EQ(db.GetConfigDatafile("nodatafile"), "");
  EXPECT_EQ(db.GetConfigDatafile("absent"), "");
}

// Runs each case above once per store, so a rule that only one of them keeps shows up as a failure
// under that store's name.
INSTANTIATE_TEST_SUITE_P(BothStores, StoreSemantics,
                         testing::Values(StoreKind::Pouchdb, StoreKind::Embedded),
                         test::StoreKindName);

}  // namespace
}  // namespace kvfin
