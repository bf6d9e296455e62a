// The generated holiday calendars held against QuantLib's calendars, 2000-2060, weekdays only.
// Every difference must be one listed here with its reason.
#include <gtest/gtest.h>

#include <ql/time/calendars/japan.hpp>
#include <ql/time/calendars/target.hpp>
#include <ql/time/calendars/unitedkingdom.hpp>
#include <ql/time/calendars/unitedstates.hpp>
#include <set>
#include <string>

#include "core/calendar.h"
#include "core/day_number.h"
#include "core/message_box.h"

namespace kvfin {
namespace {

std::string iso(long day) {
  int y, m, d;
  CivilFromDayNumber(day, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

long day(int y, int m, int d) { return DayNumberFromCivil(y, m, d); }

struct Case {
  const char* name;
  QuantLib::Calendar calendar;
  std::set<long> oursOnly;       // days we close and QuantLib does not
  std::set<long> quantlibOnly;   // days QuantLib closes and we do not
};

class HolidaysAgainstQuantLib : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPath_ = HolidayPath();
    HolidayPath() = KVFIN_SOURCE_DIR "/data/holidays/";
    previousSink_ = SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    HolidayPath() = previousPath_;
    SetMessageSink(previousSink_);
  }

  void compare(const Case& c) {
    Table ours = LoadHolidayFile(c.name);
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    std::set<long> mine;
    for (long i = ours.lbound(); i <= ours.ubound(); ++i) mine.insert(static_cast<long>(ours(i)));

    std::set<long> theirs;
    for (const QuantLib::Date& d : c.calendar.holidayList(QuantLib::Date(1, QuantLib::January, 2000),
                                                          QuantLib::Date(31, QuantLib::December, 2060), false))
      theirs.insert(d.serialNumber());

    // A listed difference may disappear with a later QuantLib; an unlisted one is a fault.
    for (long d : mine) {
      if (!theirs.count(d)) {
        EXPECT_TRUE(c.oursOnly.count(d)) << c.name << ": we close " << iso(d) << ", QuantLib does not";
      }
    }
    for (long d : theirs) {
      if (!mine.count(d)) {
        EXPECT_TRUE(c.quantlibOnly.count(d)) << c.name << ": QuantLib closes " << iso(d) << ", we do not";
      }
    }
    EXPECT_GT(mine.size(), 61u * 4) << c.name << ": too few holidays read";
  }

  std::string previousPath_;
  MessageSink previousSink_;
  std::vector<std::string> messages_;
};

TEST_F(HolidaysAgainstQuantLib, NewYorkBanksMatchUnitedStatesSettlement) {
  compare({"NYB", QuantLib::UnitedStates(QuantLib::UnitedStates::Settlement), {}, {}});
}

TEST_F(HolidaysAgainstQuantLib, UsdIsTheNewYorkBankCalendar) {
  compare({"USD", QuantLib::UnitedStates(QuantLib::UnitedStates::Settlement), {}, {}});
}

// QuantLib 1.29 predates the closing for President Carter's national day of mourning.
TEST_F(HolidaysAgainstQuantLib, NewYorkStockExchangeMatchesUnitedStatesNyse) {
  compare({"NYX", QuantLib::UnitedStates(QuantLib::UnitedStates::NYSE), {day(2025, 1, 9)}, {}});
}

TEST_F(HolidaysAgainstQuantLib, LondonMatchesUnitedKingdomSettlement) {
  compare({"GBP", QuantLib::UnitedKingdom(QuantLib::UnitedKingdom::Settlement), {}, {}});
}

TEST_F(HolidaysAgainstQuantLib, EuroMatchesTarget) { compare({"EUR", QuantLib::TARGET(), {}, {}}); }

// QuantLib closes 6 May whenever it is a Monday to Wednesday. Before 2007, 4 May was a holiday
// only as a day between two holidays and, on a Sunday, gave no substitute: 6 May 2003 was open.
TEST_F(HolidaysAgainstQuantLib, TokyoMatchesJapan) { compare({"JPY", QuantLib::Japan(), {}, {day(2003, 5, 6)}}); }

}  // namespace
}  // namespace kvfin
