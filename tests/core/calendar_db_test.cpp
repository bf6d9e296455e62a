// Holiday calendars from the holiday database, against pouchdb-server and the embedded store.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "core/message_box.h"
#include "core/registry.h"
#include "tests/support/store_fixture.h"
#include "tests/support/error_number.h"

namespace kvfin {
namespace {

using test::StoreKind;

std::vector<double> values(const Table& t) {
  std::vector<double> out;
  for (long i = t.lbound(); i <= t.ubound(); ++i) out.push_back(t(i));
  return out;
}

Ref<Dictionary> record(std::initializer_list<std::pair<const char*, Variant>> members) {
  auto doc = std::make_shared<Dictionary>();
  for (const auto& [key, value] : members) doc->Add(key, value);
  return doc;
}

using kvfin::test_support::errorOf;

class HolidayDatabase : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    store().createDatabase("kvl_configsys");
    store().createDatabase("holidays");
    db_.UpdateCouch(record({{"datafile", "holidays/"}}), store().base() + "kvl_configsys/holcaldb");
    HolidayDbPath().clear();
    previousSink_ = SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    EXPECT_TRUE(messages_.empty()) << "the holiday database reader shows no message";
    SetMessageSink(previousSink_);
    HolidayDbPath().clear();
    StoreTest::TearDown();
  }
  void putCalendar(const std::string& name, Ref<Dictionary> doc) { db_.UpdateCouch(doc, store().base() + "holidays/" + name); }

  clsCouchdb db_;
  MessageSink previousSink_;
  std::vector<std::string> messages_;
};

TEST_P(HolidayDatabase, ReadsHolidaysInDocumentOrderFromOne) {
  putCalendar("GBP", record({{"hday_46041", "b"}, {"hday_46023", "a"}, {"hday_46388", Variant::null()}}));
  Table t = LoadHolidayCalendar("GBP");
  EXPECT_EQ(t.lbound(), 1);
  EXPECT_EQ(values(t), (std::vector<double>{46041, 46023, 46388}));
  EXPECT_EQ(HolidayDbPath(), "holidays/");
}

TEST_P(HolidayDatabase, UsdReadsTheNewYorkBankDocument) {
  putCalendar("NYB", record({{"hday_46023", "x"}}));
  putCalendar("USD", record({{"hday_11111", "x"}}));
  EXPECT_EQ(values(LoadHolidayCalendar("USD")), (std::vector<double>{46023}));
  EXPECT_EQ(values(LoadHolidayCalendar("NYB")), (std::vector<double>{46023}));
}

// The generated calendar documents, stored as they are, give the calendar files' days.
TEST_P(HolidayDatabase, GeneratedDocumentsReadAsTheCalendarFiles) {
  HolidayPath() = KVFIN_SOURCE_DIR "/data/holidays/";
  for (const char* name : {"NYB", "NYX", "JPY"}) {
    std::ifstream in(std::string(KVFIN_SOURCE_DIR "/data/holidays/") + name + ".json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto doc = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(text));
    ASSERT_TRUE(doc) << name;
    putCalendar(name, doc);
    EXPECT_EQ(values(LoadHolidayCalendar(name)), values(LoadHolidayFile(name))) << name;
  }
  HolidayPath().clear();
}

TEST_P(HolidayDatabase, FailuresAreRaisedToTheCaller) {
  putCalendar("EMPTY", record({}));
  putCalendar("BAD", record({{"hday_46023", 1}, {"hday_x", 1}}));
  putCalendar("SHORT", record({{"h", 1}}));
  EXPECT_EQ(errorOf([] { LoadHolidayCalendar("NONE"); }), kElementNotFound);
  EXPECT_EQ(errorOf([] { LoadHolidayCalendar("EMPTY"); }), kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([] { LoadHolidayCalendar("BAD"); }), kTypeMismatch);
  EXPECT_EQ(errorOf([] { LoadHolidayCalendar("SHORT"); }), kTypeMismatch);
}

// A currency that is not a plain name reaches no other document or database.
TEST_P(HolidayDatabase, CurrencyNamesOneDocumentOnly) {
  putCalendar("GBP", record({{"hday_46023", "x"}}));
  for (const char* ccy : {"../holidays/GBP", "x/../GBP", "GBP?rev=1", "GBP#", "%47BP"})
    EXPECT_EQ(errorOf([&] { LoadHolidayCalendar(ccy); }), kElementNotFound) << ccy;
}

TEST_P(HolidayDatabase, DatabasePathIsLookedUpOnceThenKept) {
  putCalendar("GBP", record({{"hday_46023", "x"}}));
  LoadHolidayCalendar("GBP");
  const std::string config = store().base() + "kvl_configsys/holcaldb";
  auto stored = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(db_.CouchdbQuery(config)));
  ASSERT_TRUE(stored);
  db_.UpdateCouch(record({{"_rev", *stored->find("_rev")}, {"datafile", "elsewhere/"}}), config);
  ASSERT_EQ(db_.GetConfigDatafile("holcaldb"), "elsewhere/");
  EXPECT_EQ(values(LoadHolidayCalendar("GBP")), (std::vector<double>{46023}));
  EXPECT_EQ(HolidayDbPath(), "holidays/");
}

INSTANTIATE_TEST_SUITE_P(BothStores, HolidayDatabase, testing::Values(StoreKind::Pouchdb, StoreKind::Embedded),
                         test::StoreKindName);

}  // namespace
}  // namespace kvfin
