// The analytics facade: tenor tests, the term handling of DateAdd that needs no calendar, and
// the swap-curve build's empty table on failure.
#include <gtest/gtest.h>

#include "core/class_factory.h"
#include "core/error.h"
#include "core/registry.h"
#include "curves/analytics/dates.h"
#include "curves/fc_interface.h"

using namespace kvfin;

namespace {

TEST(AnalyticsFacade, IsTenorReadsOnlyTheLastLetter) {
  cFCInterface fc;
  struct Case { const char* text; bool expected; };
  // "xD" passes without a number and "ON" passes on its N, so a true result does not mean that
  // DateAdd can read the term. Lower-case letters count too.
  const Case cases[] = {{"3M", true}, {"ON", true}, {"10y", true}, {"xD", true}, {"2w", true},
                        {"3B", false}, {"20260115", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(fc.IsTenor(Variant(c.text)), c.expected) << c.text;
}

TEST(AnalyticsFacade, DateAddTermsThatNeedNoCalendar) {
  cFCInterface fc;
  const double d = static_cast<double>(analytics::dayFromYmd(2026, 3, 10));
  std::string term = "  0M ";
  EXPECT_EQ(fc.DateAdd(d, term, 4, "NOSUCHCALENDAR"), d);  // count 0: no calendar read
  EXPECT_EQ(term, "0M");                                    // trimmed text written back
  // A letter without a count acts like a count of 0: the date stays the same, and the term still
  // comes back trimmed.
  term = " M";
  EXPECT_EQ(fc.DateAdd(d, term, 4), d);
  EXPECT_EQ(term, "M");
  term = "";
  EXPECT_EQ(fc.DateAdd(d, term, 4), d);
  struct Bad { const char* term; int number; };
  // "O" and "xx" before the last letter are not numbers, hence kTypeMismatch. 40000 is a number
  // but exceeds 32767, the 16-bit limit, hence kOverflow.
  for (Bad b : {Bad{"ON", kTypeMismatch}, Bad{"xxM", kTypeMismatch}, Bad{"40000d", kOverflow}}) {
    term = b.term;
    try {
      fc.DateAdd(d, term, 4);
      ADD_FAILURE() << b.term << " should fail";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), b.number) << b.term;
    }
  }
}

TEST(AnalyticsFacade, GenerateSwapCurveGivesAnEmptyTableOnFailure) {
  cFCInterface fc;
  const double v = static_cast<double>(analytics::dayFromYmd(2026, 3, 10));
  // Bounds come in pairs, lower then upper, so dep has the single row 1 and columns 1 to 6.
  Table dep(1, 1, 1, 6), fut(0, 0, 1, 6), swp, hl;
  double row[6] = {0, v + 91, 0.04, 7, 2, 1};
  for (long c = 1; c <= 6; ++c) dep(1, c) = row[c - 1];
  Table ok = fc.GenerateSwapCurve(v, dep, fut, swp, 5, 3, 2, 2, 2, hl, 2, 0, 1, 0.0, 1, 3);
  ASSERT_TRUE(ok.allocated());
  EXPECT_EQ(ok.ubound(1), 92);
  // The deposit runs 91 days at 4 percent on a 360-day year, so the last row holds 1 / (1 + 0.04 *
  // 91 / 360), about 0.98999.
  EXPECT_NEAR(ok(92, 2), 1.0 / (1.0 + 0.04 * 91 / 360), 1e-14);
  // Moves the deposit's end to the day before the valuation date. The other inputs are those that
  // just gave a curve, so this change alone makes the build fail, and the caller sees an
  // unallocated table instead of an exception.
  dep(1, 2) = v - 1;
  EXPECT_FALSE(fc.GenerateSwapCurve(v, dep, fut, swp, 5, 3, 2, 2, 2, hl, 2, 0, 1, 0.0, 1, 3).allocated());
  Table wrongShape(1, 2);
  EXPECT_FALSE(fc.GenerateSwapCurve(v, wrongShape, fut, swp, 5, 3, 2, 2, 2, hl, 2, 0, 1, 0.0, 1, 3).allocated());
}

TEST(AnalyticsFacade, RegistryAndFactoryCreateIt) {
  auto fc = registry::instance<cFCInterface>();
  ASSERT_TRUE(fc);
  EXPECT_FALSE(fc->credit);  // no credit class yet: Initialise swallowed the failure
  EXPECT_EQ(registry::instance<cFCInterface>(), fc);
  // The factory's object goes through the same start: the missing credit class raises nothing here
  // either and leaves credit empty.
  auto made = std::dynamic_pointer_cast<cFCInterface>(CreateObject("cFCInterface"));
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->credit);
}

}  // namespace
