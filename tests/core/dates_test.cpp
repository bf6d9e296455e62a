// The general date conversion, the date-text reader and the tenor test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/date_text.h"
#include "core/day_number.h"
#include "core/error.h"
#include "core/value.h"

namespace kvfin {
namespace {

double day(int y, int m, int d) { return static_cast<double>(DayNumberFromCivil(y, m, d)); }
double at(int h, int mi, int s = 0) { return (h * 3600 + mi * 60 + s) / 86400.0; }

struct DateCase {
  const char* text;
  double expected;
};

TEST(GeneralDate, ReadsEveryWrittenForm) {
  const DateCase cases[] = {
      {"20260115", day(2026, 1, 15)},
      {"19991231", day(1999, 12, 31)},
      {"12/21/2026", day(2026, 12, 21)},
      {"1/2/2026", day(2026, 1, 2)},
      {"2/29/2024", day(2024, 2, 29)},
      {"12/21/26", day(2026, 12, 21)},
      {"01/02/29", day(2029, 1, 2)},
      {"1/2/30", day(1930, 1, 2)},
      {"6/15/99", day(1999, 6, 15)},
      {"3/4/00", day(2000, 3, 4)},
      {"12/21/2026 15:30", day(2026, 12, 21) + at(15, 30)},
      {"12/21/2026 3:30 PM", day(2026, 12, 21) + at(15, 30)},
      {"12/21/2026 3:30:15 pm", day(2026, 12, 21) + at(15, 30, 15)},
      {"12/21/2026 3:30:15PM", day(2026, 12, 21) + at(15, 30, 15)},
      {"1/1/2026 12:00:00 AM", day(2026, 1, 1)},
      {"1/1/2026 12:30 PM", day(2026, 1, 1) + at(12, 30)},
      {"1/1/26 0:05", day(2026, 1, 1) + at(0, 5)},
      {"21-Dec-2026", day(2026, 12, 21)},
      {"5-jan-26", day(2026, 1, 5)},
      {"05-JAN-2026", day(2026, 1, 5)},
      {"21-December-2026", day(2026, 12, 21)},
      {"21-Dec-1975 09:15", day(1975, 12, 21) + at(9, 15)},
      {"2026-01-15", day(2026, 1, 15)},
      {"  2026-1-5\t", day(2026, 1, 5)},
      {"46037", 46037},
      {"46037.5", 46037.5},
      {"-1", -1},
      {"3:30:00 PM", at(15, 30)},
  };
  for (const DateCase& c : cases) {
    double got = -1e9;
    EXPECT_TRUE(ParseGeneralDate(c.text, got)) << c.text;
    EXPECT_NEAR(got, c.expected, 1e-9) << c.text;
  }
}

TEST(GeneralDate, RefusesWhatIsNotADate) {
  const char* cases[] = {
      "",           "   ",         "abc",          "2/29/2023",          "13/1/2026",          "0/1/2026",
      "1/32/2026",  "1/2/123",     "1/2/2026x",    "12/21/2026 25:00",   "12/21/2026 13:00 PM", "12/21/2026 3:60",
      "12/21/2026 3:30 XM",        "12/21/2026 3:30 PM PM", "21-Foo-2026", "21-De-2026", "21-Dec",
      "2026-13-01", "2026-02-30",  "20261301",     "99999999",           "00991231",           "1e400",
      "3000000",    "12/21/202615:30", "1/2/2026 15", "12:5",             "--1",
  };
  for (const char* text : cases) {
    double got = 0;
    EXPECT_FALSE(ParseGeneralDate(text, got)) << "'" << text << "' read as " << got;
  }
}

// What the JSON writer writes for a date reads back as the same date and time.
TEST(GeneralDate, ReadsBackTheWrittenDateForm) {
  const double serials[] = {1, 0.5, 36526.75, 46037 + 3661 / 86400.0, 2958465, -1.25, 46037 + at(23, 59, 59)};
  for (double serial : serials) {
    std::string written = FormatDate(DateValue{serial});
    double back = 0;
    ASSERT_TRUE(ParseGeneralDate(written, back)) << written;
    EXPECT_NEAR(back, serial, 0.5 / 86400) << written;
  }
}

TEST(GeneralDate, IsTheVariantTextToDateConversion) {
  EXPECT_EQ(Variant("21-Dec-2026").toDate().serial, day(2026, 12, 21));
  try {
    Variant("31-Feb-2026").toDate();
    FAIL() << "31 February read as a date";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kTypeMismatch);
  }
}

TEST(DateText, ReadsCompactDatesWithRollOverAndDropsTheTime) {
  const DateCase cases[] = {
      {"20260115", day(2026, 1, 15)},
      {"20261301", day(2027, 1, 1)},
      {"20260100", day(2025, 12, 31)},
      {"20260230", day(2026, 3, 2)},
      {"20260001", day(2025, 12, 1)},
      {"12/21/2026 15:30", day(2026, 12, 21)},
      {"1/2/2026", day(2026, 1, 2)},
      {"19991231", day(1999, 12, 31)},
      {"2/3/2026", day(2026, 2, 3)},  // eight characters starting with 2, yet not compact
      {"46037.7", 46037},
      {"21-Dec-2026 23:59:59", day(2026, 12, 21)},
  };
  for (const DateCase& c : cases) EXPECT_EQ(ParseDateText(c.text), c.expected) << c.text;
}

TEST(DateText, UnreadableTextFailsWithTypeMismatch) {
  for (const char* text : {"", "abc", "2026011a", "20261301 ", "12/21/2026 25:00", "1/2"}) {
    try {
      double got = ParseDateText(text);
      ADD_FAILURE() << "'" << text << "' read as " << got;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kTypeMismatch) << text;
      EXPECT_NE(e.description().find("not a date"), std::string::npos) << e.description();
    }
  }
}

TEST(TenorText, NumberFollowedByAUnit) {
  const std::pair<const char*, bool> cases[] = {
      {"6m", true},   {" 6M ", true}, {"3M", true},       {"10y", true}, {"1.5Y", true}, {"2w", true},
      {"5B", true},   {"1d", true},   {"6MM", false},     {"M", false},  {"3X", false},  {"20260115", false},
      {"", false},    {"  ", false},  {"1.5.2Y", false},  {"Y3", false},
  };
  for (const auto& [text, tenor] : cases) EXPECT_EQ(IsTenorText(text), tenor) << "'" << text << "'";
}

}  // namespace
}  // namespace kvfin
