/*
 * Pins down how numbers, currency amounts, dates and Variants turn into text and back, mostly as
 * inputs paired with expected results. The text cases fix how many digits are kept and where the
 * exponent form begins; the number cases fix parsing, rounding and range checks. Conversions that
 * must fail run inside errorOf, which gives the error number to compare. The cases share no state,
 * so their order does not matter.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/dictionary.h"
#include "core/value.h"
#include "tests/support/error_number.h"

using namespace kvfin;

namespace {

using kvfin::test_support::errorOf;

struct TextCase {
  double value;
  const char* text;
};

class DoubleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DoubleText, WritesGeneralForm) {
  EXPECT_EQ(FormatDouble(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

// At most 15 significant digits are written, so 0.1 + 0.2, slightly above 0.3 in binary, gives
// "0.3". 999999999999999 still fits and stays plain, while 1e15 switches to the exponent form; on
// the small side 0.0001 stays plain and 0.00001 does not. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    GeneralForm, DoubleText,
    ::testing::Values(TextCase{0.0, "0"}, TextCase{-0.0, "0"}, TextCase{1.5, "1.5"},
                      TextCase{0.00001, "1E-05"}, TextCase{0.0001, "0.0001"},
                      TextCase{1e6, "1000000"}, TextCase{1.5e20, "1.5E+20"},
                      TextCase{1e15, "1E+15"}, TextCase{999999999999999.0, "999999999999999"},
                      TextCase{-2.25, "-2.25"}, TextCase{0.1 + 0.2, "0.3"},
                      TextCase{1.0 / 3.0, "0.333333333333333"},
                      TextCase{123456789.123456789, "123456789.123457"},
                      TextCase{1.23e-300, "1.23E-300"}));

TEST(VariantText, SinglesUseSevenDigitsAndTheirOwnThreshold) {
  EXPECT_EQ(FormatSingle(1.0f / 3.0f), "0.3333333");
  EXPECT_EQ(FormatSingle(1e7f), "1E+07");
  // The largest whole number with seven digits stays plain; 1e7 needs eight and takes the exponent
  // form, which a double of that size does not.
  EXPECT_EQ(FormatSingle(9999999.0f), "9999999");
  EXPECT_EQ(Variant(2.5f).toText(), "2.5");
}

TEST(VariantText, OtherKindsAsThePlatformWritesThem) {
  EXPECT_EQ(Variant().toText(), "");
  EXPECT_EQ(Variant(true).toText(), "True");
  EXPECT_EQ(Variant(std::int16_t(-12)).toText(), "-12");
  // The scaled number counts ten-thousandths: 12345 is 1.2345, and -20000 is -2 with the trailing
  // zeros dropped.
  EXPECT_EQ(Variant(CurrencyValue{12345}).toText(), "1.2345");
  EXPECT_EQ(Variant(CurrencyValue{-20000}).toText(), "-2");
  // 45000.75 is 15 March 2023 at 18:00.
  EXPECT_EQ(Variant(DateValue{45000.75}).toText(), "3/15/2023 6:00:00 PM");
  // A serial without a fraction prints the date alone, and a fraction on day 0 prints the time
  // alone, so 0.5 is noon.
  EXPECT_EQ(Variant(DateValue{45000}).toText(), "3/15/2023");
  EXPECT_EQ(Variant(DateValue{0.5}).toText(), "12:00:00 PM");
  EXPECT_EQ(errorOf([] { Variant::null().toText(); }), kInvalidUseOfNull);
  EXPECT_EQ(errorOf([] { Variant(std::make_shared<Dictionary>()).toText(); }), kTypeMismatch);
}

TEST(VariantNumber, TextReadsAsThePlatformsGeneralConversion) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"  42 ", 42}, {"-1.5", -1.5}, {"+3", 3}, {"1e3", 1000}, {"2.5E-2", 0.025},
               {".5", 0.5}, {"7.", 7}, {"\t-0.125\n", -0.125}, {"1e-400", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Variant(c.text).toDouble(), c.value) << c.text;
  // A number too large for a double counts as unreadable text, so "1e400" gives kTypeMismatch and
  // not kOverflow, while "1e-400" above reads as 0. Hex, "inf" and "nan" are refused too, although
  // the C library's strtod accepts them.
  for (const char* bad : {"", "  ", "abc", "1,5", "0x10", "inf", "nan", "1e", "--1", "1.2.3", "1e400", "1 2"})
    EXPECT_EQ(errorOf([&] { Variant(bad).toDouble(); }), kTypeMismatch) << "'" << bad << "'";
}

TEST(VariantNumber, EmptyNullAndBoolean) {
  // An empty Variant counts as 0, unlike the empty text "", which is refused above.
  EXPECT_EQ(Variant().toDouble(), 0);
  EXPECT_EQ(Variant().toLong(), 0);
  EXPECT_EQ(errorOf([] { Variant::null().toDouble(); }), kInvalidUseOfNull);
  EXPECT_EQ(errorOf([] { Variant::null().toLong(); }), kInvalidUseOfNull);
  EXPECT_EQ(Variant(true).toLong(), -1);  // the platform's True
  EXPECT_TRUE(Variant("TRUE").toBool());
  EXPECT_FALSE(Variant("false").toBool());
  // Text other than true or false is read as a number, and one that is not zero is true.
  EXPECT_TRUE(Variant("2").toBool());
  EXPECT_EQ(errorOf([] { Variant("maybe").toBool(); }), kTypeMismatch);
}

TEST(VariantNumber, IntegerConversionsRoundHalfToEvenAndCheckRange) {
  struct Case {
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, while 2.5001 is no tie and gives
    // 3.
    double value;
    std::int32_t rounded;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(Variant(c.value).toLong(), c.rounded) << c.value;
    EXPECT_EQ(Variant(c.value).toInteger(), c.rounded) << c.value;
  }
  EXPECT_EQ(Variant("12.5").toLong(), 12);
  EXPECT_EQ(Variant(2147483647.0).toLong(), 2147483647);
  // The tie rounds to the even 2147483648, one past the largest 32-bit value.
  EXPECT_EQ(errorOf([] { Variant(2147483647.5).toLong(); }), kOverflow);
  EXPECT_EQ(errorOf([] { Variant(-2147483649.0).toLong(); }), kOverflow);
  EXPECT_EQ(Variant(32767).toInteger(), 32767);
  EXPECT_EQ(errorOf([] { Variant(32768).toInteger(); }), kOverflow);
  EXPECT_EQ(errorOf([] { Variant("40000").toInteger(); }), kOverflow);
  // NaN is neither below nor above a limit, so a range check made of two such comparisons would
  // let it pass; it must still end in kOverflow.
  EXPECT_EQ(errorOf([] { Variant(std::nan("")).toLong(); }), kOverflow);
  EXPECT_EQ(CurrencyValue::fromDouble(0.00005).scaled, 0);   // half to even
  // Times 10000 this is 1.5 and the next is 2.5; both go to 2.
  EXPECT_EQ(CurrencyValue::fromDouble(0.00015).scaled, 2);
  EXPECT_EQ(CurrencyValue::fromDouble(0.00025).scaled, 2);
  EXPECT_EQ(CurrencyValue::fromDouble(-0.00015).scaled, -2);
  EXPECT_EQ(CurrencyValue::fromDouble(1234.56789).scaled, 12345679);
  EXPECT_EQ(errorOf([] { CurrencyValue::fromDouble(1e16); }), kOverflow);
}

TEST(VariantNumber, DatesReadFromText) {
  EXPECT_EQ(Variant("2023-03-15").toDate().serial, 45000);
  EXPECT_EQ(Variant(45000.5).toDate().serial, 45000.5);
  EXPECT_EQ(errorOf([] { Variant("not a date").toDate(); }), kTypeMismatch);
}

TEST(VariantEquality, ComparesKindAndValue) {
  EXPECT_EQ(Variant(1), Variant(1));
  // Nothing is converted before comparing, so an integer and a double differ even when their
  // numbers are equal.
  EXPECT_FALSE(Variant(1) == Variant(1.0));
  EXPECT_EQ(Variant("a"), Variant(std::string("a")));
  auto d = std::make_shared<Dictionary>();
  EXPECT_EQ(Variant(d), Variant(d));
  // Objects are equal only when they are the same object; two empty dictionaries are not.
  EXPECT_FALSE(Variant(d) == Variant(std::make_shared<Dictionary>()));
  EXPECT_TRUE(Variant::nothing().isNothing());
  EXPECT_EQ(Variant(d).as<Dictionary>(), d);
}

}  // namespace
