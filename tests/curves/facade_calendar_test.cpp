// DateAdd over a real holiday calendar read from the holiday database, on both stores.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/calendar.h"
#include "core/couchdb.h"
#include "core/day_number.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "curves/fc_interface.h"
#include "tests/support/error_number.h"
#include "tests/support/store_fixture.h"

namespace kvfin {
namespace {

using test::StoreKind;
using test_support::errorOf;

constexpr std::int16_t kFollowing = 2;
constexpr std::int16_t kModifiedFollowing = 4;

double day(int y, int m, int d) { return static_cast<double>(DayNumberFromCivil(y, m, d)); }

class FacadeDateAdd : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    store().createDatabase("kvl_configsys");
    store().createDatabase("holidays");
    auto config = std::make_shared<Dictionary>();
    config->Add("datafile", "holidays/");
    db_.UpdateCouch(config, store().base() + "kvl_configsys/holcaldb");
    // The generated New York Stock Exchange calendar, as `kvfin init` stores it.
    std::ifstream file(std::string(KVFIN_SOURCE_DIR) + "/data/holidays/NYX.json");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto calendar = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(text));
    ASSERT_TRUE(calendar) << "data/holidays/NYX.json does not read as a document";
    db_.UpdateCouch(calendar, store().base() + "holidays/NYX");
    HolidayDbPath().clear();
  }
  void TearDown() override {
    HolidayDbPath().clear();
    StoreTest::TearDown();
  }

  double add(double from, std::string term, std::int16_t rule) { return fc_.DateAdd(from, term, rule); }

  clsCouchdb db_;
  cFCInterface fc_;
};

TEST_P(FacadeDateAdd, BusinessDaysSkipTheCalendarsHolidays) {
  // 4 July 2026 is a Saturday, so the exchange closes on Friday 3 July.
  EXPECT_EQ(add(day(2026, 7, 2), "1D", kFollowing), day(2026, 7, 6));
  EXPECT_EQ(add(day(2026, 7, 2), "10b", kFollowing), add(day(2026, 7, 2), "10D", kFollowing));
  EXPECT_EQ(add(day(2026, 7, 2), "1N", kFollowing), day(2026, 7, 6));
  // Backwards over Martin Luther King Jr. Day, Monday 19 January 2026.
  EXPECT_EQ(add(day(2026, 1, 20), "-2d", kFollowing), day(2026, 1, 15));
}

TEST_P(FacadeDateAdd, CalendarTermsRollByTheDateRule) {
  std::string term = " 3m ";
  EXPECT_EQ(fc_.DateAdd(day(2026, 3, 10), term, kModifiedFollowing), day(2026, 6, 10));
  EXPECT_EQ(term, "3m");
  // 3 April 2026 is Good Friday: one week from 27 March lands on it and rolls to Monday.
  EXPECT_EQ(add(day(2026, 3, 27), "1W", kFollowing), day(2026, 4, 6));
  // A month from 31 October 2026 is 30 November, a Monday.
  EXPECT_EQ(add(day(2026, 10, 31), "1M", kModifiedFollowing), day(2026, 11, 30));
  // Modified following stays in the month: 31 July 2027 is a Saturday.
  EXPECT_EQ(add(day(2027, 5, 31), "2M", kFollowing), day(2027, 8, 2));
  EXPECT_EQ(add(day(2027, 5, 31), "2M", kModifiedFollowing), day(2027, 7, 30));
  // A year from 29 February is the last day of the next February, a Friday.
  EXPECT_EQ(add(day(2024, 2, 29), "1Y", kFollowing), day(2025, 2, 28));
}

TEST_P(FacadeDateAdd, FailuresReachTheCaller) {
  std::string term = "2Q";  // unit code 0: the roll answers a non-zero status
  EXPECT_EQ(errorOf([&] { fc_.DateAdd(day(2026, 3, 10), term, kFollowing); }), kTypeMismatch);
  term = "1D";
  EXPECT_NE(errorOf([&] { fc_.DateAdd(day(2026, 3, 10), term, kFollowing, "NOSUCH"); }), 0);
}

INSTANTIATE_TEST_SUITE_P(BothStores, FacadeDateAdd,
                         testing::Values(StoreKind::Pouchdb, StoreKind::Embedded), test::StoreKindName);

}  // namespace
}  // namespace kvfin
