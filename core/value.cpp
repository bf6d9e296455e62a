// The one conversion table of Variant: every conversion between kinds is decided here.
#include "core/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/date_text.h"
#include "core/day_number.h"
#include "core/text.h"

namespace kvfin {

namespace {

[[noreturn]] void nullUse() { raise(kInvalidUseOfNull, "invalid use of Null"); }
// Names the source through typeName, so a failed object conversion reports the object's class, or
// "Nothing" for an empty reference.
[[noreturn]] void mismatch(const Variant& v, const char* target) {
  raise(kTypeMismatch, "type mismatch: cannot convert " + v.typeName() + " to " + target);
}


// Folds ASCII letters only, whatever the locale; the bytes of other UTF-8 characters must match
// exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Writes a number's general form with the given significant digits and the platform's
// threshold for plain notation (10^digits... capped by the caller's upper bound).
void appendGeneral(std::string& out, double value, int digits) {
  // Negative zero also compares equal to 0, so it prints as "0" and not as "-0".
  if (value == 0) {
    out += '0';
    return;
  }
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  char buf[64];
  // The digits argument is both the precision and the exponent at which E notation starts. With 15
  // digits, 123456789012345 stays plain while 1e15 becomes "1e+15" and then "1E+15". to_chars
  // ignores the locale, so the decimal point is always ".".
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  // to_chars writes the exponent as e+20 / e-05; the platform writes E+20 / E-05.
  for (char* p = buf; p != result.ptr; ++p)
    if (*p == 'e') *p = 'E';
  out.append(buf, result.ptr);
}

}  // namespace

// Works on the decimal digits of the absolute value instead of multiplying by 10000, and puts the
// sign back last, so positive and negative amounts round alike.
CurrencyValue CurrencyValue::fromDouble(double value) {
  // Written as a negated comparison so that NaN, for which every comparison is false, fails too.
  // The limit keeps the count of ten-thousandths inside 64 bits, even after rounding up.
  if (!(std::fabs(value) < 922337203685477.0))
    raise(kOverflow, "overflow: value out of the currency range");
  // Rounds the number as written with 15 significant digits, so that 0.00015 (stored as
  // 0.000149999...) rounds half to even like the decimal it stands for.
  char buf[64];
  // Precision 14 counts the digits after the point; with the one before it there are 15. For
  // example, 12.34567 gives "1.23456700000000e+01".
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  std::size_t e = text.find('e');
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  // value = 0.d1d2...d15 * 10^(exponent + 1); keep the digits down to 10^-4.
  int keep = exponent + 1 + 4;
  std::int64_t scaled = 0;
  bool roundUp = false;
  if (keep > 0) {
    // For 12.34567 the exponent is 1, so keep is 6 and scaled becomes 123456. The rest starts with
    // 7, which rounds it up to 123457, that is 12.3457. Large amounts can keep more than the 15
    // digits there are, and zeros fill the missing places.
    for (int i = 0; i < keep; ++i) scaled = scaled * 10 + (i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0);
    if (keep < static_cast<int>(digits.size())) {
      std::string_view rest = std::string_view(digits).substr(static_cast<std::size_t>(keep));
      // An exact half goes to the even neighbour: 0.00015 leaves scaled 1, which is odd, and
      // becomes 2, while 0.00025 leaves 2 and stays 2. Any nonzero digit after the 5 makes it more
      // than half and rounds up.
      bool exactlyHalf = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string_view::npos;
      roundUp = rest[0] > '5' || (rest[0] == '5' && (!exactlyHalf || scaled % 2 == 1));
    }
  } else if (keep == 0) {
    // Here the first digit stands just below the last kept place, and the kept part is 0, which is
    // even. So 0.00005 becomes 0 and 0.00006 becomes 0.0001. Smaller values have a negative keep
    // and stay 0.
    bool exactlyHalf = digits[0] == '5' && digits.find_first_not_of('0', 1) == std::string::npos;
    roundUp = digits[0] > '5' || (digits[0] == '5' && !exactlyHalf);
  }
  if (roundUp) ++scaled;
  return CurrencyValue{value < 0 ? -scaled : scaled};
}

void AppendDouble(std::string& out, double value) { appendGeneral(out, value, 15); }

std::string FormatDouble(double value) {
  std::string out;
  appendGeneral(out, value, 15);
  return out;
}

std::string FormatSingle(float value) {
  std::string out;
  appendGeneral(out, static_cast<double>(value), 7);
  return out;
}

std::string FormatCurrency(CurrencyValue value) {
  // Negates in unsigned arithmetic because the lowest 64-bit value has no positive signed
  // counterpart; negating it as signed would overflow.
  std::uint64_t magnitude = value.scaled < 0 ? 0 - static_cast<std::uint64_t>(value.scaled)
                                             : static_cast<std::uint64_t>(value.scaled);
  std::string out = value.scaled < 0 ? "-" : "";
  out += std::to_string(magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    char digits[5];
    // The padding keeps leading zeros: 12.05 has a fraction of 500, written "0500" and then cut to
    // "05". The fraction is not zero here, so the trimming loop meets a nonzero digit before it
    // runs out of digits.
    std::snprintf(digits, sizeof digits, "%04u", fraction);
    std::size_t len = 4;
    while (digits[len - 1] == '0') --len;
    out += '.';
    out.append(digits, len);
  }
  return out;
}

// Splits the serial into whole days and a time of day. With -1.25 the day is -1 and the fraction
// 0.25, which gives 12/29/1899 6:00:00 AM.
std::string FormatDate(DateValue value) {
  double serial = value.serial;
  // The platform keeps the time of a negative date as a positive fraction after the day.
  double fraction = std::fabs(serial - std::trunc(serial));
  // Rounds to the nearest second, because a time stored as a binary fraction is rarely exact;
  // cutting it off could show one second too few.
  long seconds = std::lround(fraction * 86400.0);
  // A fraction less than half a second before midnight rounds to 86400. It is held at 11:59:59 PM
  // of the same day instead of carrying into the next date.
  if (seconds >= 86400) seconds = 86399;
  std::string out;
  long dayNumber = static_cast<long>(std::trunc(serial));
  // Serial 0 with no time still prints its date, so the result is not empty.
  if (dayNumber != 0 || seconds == 0) {
    int year, month, day;
    CivilFromDayNumber(dayNumber, year, month, day);
    out = std::to_string(month) + "/" + std::to_string(day) + "/";
    char y[8];
    std::snprintf(y, sizeof y, "%04d", year);
    out += y;
  }
  if (seconds != 0) {
    long hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
    const char* half = hour < 12 ? "AM" : "PM";
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    long hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char t[32];
    std::snprintf(t, sizeof t, "%ld:%02ld:%02ld %s", hour12, minute, second, half);
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

bool ParseNumber(std::string_view text, double& out) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    // The sign is taken off here because from_chars does not accept a leading "+"; it is applied
    // again at the end.
    s.remove_prefix(1);
  }
  // Only digits, one decimal point and an exponent: no hexadecimal, no inf or nan.
  std::size_t i = 0, mantissaDigits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissaDigits;
  }
  // "5." and ".5" pass, while "." alone or ".e5" has no digit in the mantissa and is refused.
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expStart = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
    if (j == expStart) return false;
    i = j;
  }
  // Whatever is left over makes the text no number, such as "1,000", "12abc" or a second sign.
  if (i != s.size()) return false;
  double value = 0;
  std::string_view body = s;
  if (body.front() == '.') {
    // from_chars needs a digit before the point.
    std::string padded = "0" + std::string(body);
    auto r = std::from_chars(padded.data(), padded.data() + padded.size(), value);
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range) value = std::strtod(padded.c_str(), nullptr);
  } else {
    auto r = std::from_chars(body.data(), body.data() + body.size(), value);
    if (r.ec == std::errc::invalid_argument) return false;
    // Out of range: strtod tells an overflow (infinite, refused below) from an underflow.
    if (r.ec == std::errc::result_out_of_range) value = std::strtod(std::string(body).c_str(), nullptr);
  }
  // "1e400" ends here as infinite and is refused, while "1e-400" is accepted with the tiny or zero
  // value strtod gives.
  if (std::isinf(value)) return false;
  out = negative ? -value : value;
  return true;
}

std::int32_t RoundToLong(double value) {
  // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
  // gives 4.
  double rounded = std::nearbyint(value);
  // The range is tested after rounding, so 2147483647.4 still fits and 2147483647.5 does not. The
  // negated form also refuses NaN; the cast below would be undefined for either.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
    raise(kOverflow, "overflow: " + FormatDouble(value) + " does not fit a 32-bit integer");
  return static_cast<std::int32_t>(rounded);
}

std::int16_t RoundToInteger(double value) {
  double rounded = std::nearbyint(value);
  // Half to even shows at the ends: 32767.5 rounds to 32768 and fails, while -32768.5 rounds to
  // -32768 and passes.
  if (!(rounded >= -32768.0 && rounded <= 32767.0))
    raise(kOverflow, "overflow: " + FormatDouble(value) + " does not fit a 16-bit integer");
  return static_cast<std::int16_t>(rounded);
}

std::string Variant::typeName() const {
  // type() is the index of the held alternative cast to VarType, so the enumerators must stay in
  // the same order as the alternatives of v_; otherwise the switches here pick the wrong kind.
  switch (type()) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Boolean: return "Boolean";
    case VarType::Integer: return "Integer";
    case VarType::Long: return "Long";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: {
      Ref<Object> o = object();
      return o ? o->className() : "Nothing";
    }
    case VarType::Array: return "Array";
  }
  return "Unknown";
}

bool Variant::isNumber() const noexcept {
  switch (type()) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency: return true;
    default: return false;
  }
}

// get_if gives a null reference for another kind instead of throwing, which as<T>() relies on. A
// null result can therefore mean nothing or not an object; isNothing() tells them apart.
Ref<Object> Variant::object() const noexcept {
  const Ref<Object>* p = std::get_if<Ref<Object>>(&v_);
  return p ? *p : Ref<Object>();
}

Ref<ArrayBase> Variant::array() const noexcept {
  const Ref<ArrayBase>* p = std::get_if<Ref<ArrayBase>>(&v_);
  return p ? *p : Ref<ArrayBase>();
}

std::string Variant::toText() const {
  switch (type()) {
    case VarType::Empty: return std::string();
    case VarType::Null: nullUse();
    case VarType::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case VarType::Integer: return std::to_string(std::get<std::int16_t>(v_));
    case VarType::Long: return std::to_string(std::get<std::int32_t>(v_));
    case VarType::Single: return FormatSingle(std::get<float>(v_));
    case VarType::Double: return FormatDouble(std::get<double>(v_));
    case VarType::Currency: return FormatCurrency(std::get<CurrencyValue>(v_));
    case VarType::Date: return FormatDate(std::get<DateValue>(v_));
    case VarType::String: return std::get<std::string>(v_);
    case VarType::Object:
    case VarType::Array: mismatch(*this, "String");
  }
  mismatch(*this, "String");
}

// The common step of the other numeric conversions: toSingle, toLong, toInteger, toBool,
// toCurrency and toDate end here for the kinds they don't handle themselves, so its failures on
// Null, objects, arrays and unreadable text are theirs too.
double Variant::toDouble() const {
  switch (type()) {
    case VarType::Empty: return 0;
    case VarType::Null: nullUse();
    // The platform's True is -1.
    case VarType::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    case VarType::Integer: return std::get<std::int16_t>(v_);
    case VarType::Long: return std::get<std::int32_t>(v_);
    case VarType::Single: return std::get<float>(v_);
    case VarType::Double: return std::get<double>(v_);
    case VarType::Currency: return std::get<CurrencyValue>(v_).toDouble();
    case VarType::Date: return std::get<DateValue>(v_).serial;
    case VarType::String: {
      double value;
      if (!ParseNumber(std::get<std::string>(v_), value))
        raise(kTypeMismatch, "type mismatch: '" + std::get<std::string>(v_) + "' is not a number");
      return value;
    }
    case VarType::Object:
    case VarType::Array: mismatch(*this, "Double");
  }
  mismatch(*this, "Double");
}

float Variant::toSingle() const {
  double value = toDouble();
  // The limit is the largest finite float. Infinity and NaN skip the test and pass through, since
  // a float can hold them.
  if (std::isfinite(value) && std::fabs(value) > 3.4028234663852886e38)
    raise(kOverflow, "overflow: " + FormatDouble(value) + " does not fit a single");
  return static_cast<float>(value);
}

// The two integer kinds are returned directly; the others go through double and are rounded, so
// the text "2.5" gives 2 and True gives -1.
std::int32_t Variant::toLong() const {
  switch (type()) {
    case VarType::Integer: return std::get<std::int16_t>(v_);
    case VarType::Long: return std::get<std::int32_t>(v_);
    default: return RoundToLong(toDouble());
  }
}

std::int16_t Variant::toInteger() const {
  if (type() == VarType::Integer) return std::get<std::int16_t>(v_);
  return RoundToInteger(toDouble());
}

bool Variant::toBool() const {
  switch (type()) {
    case VarType::Boolean: return std::get<bool>(v_);
    case VarType::String: {
      std::string_view s = TrimBlanks(std::get<std::string>(v_));
      if (equalsNoCase(s, "true")) return true;
      if (equalsNoCase(s, "false")) return false;
      // Other text must read as a number: "0" is false, "-1" is true, and "yes" or blank text
      // raises a type mismatch.
      return toDouble() != 0;
    }
    default: return toDouble() != 0;
  }
}

CurrencyValue Variant::toCurrency() const {
  // Returned as it is, because fromDouble keeps only 15 significant digits and would change large
  // amounts that have decimals.
  if (type() == VarType::Currency) return std::get<CurrencyValue>(v_);
  return CurrencyValue::fromDouble(toDouble());
}

DateValue Variant::toDate() const {
  switch (type()) {
    case VarType::Date: return std::get<DateValue>(v_);
    case VarType::String: {
      double serial;
      if (!ParseGeneralDate(std::get<std::string>(v_), serial))
        raise(kTypeMismatch, "type mismatch: '" + std::get<std::string>(v_) + "' is not a date");
      return DateValue{serial};
    }
    default: return DateValue{toDouble()};
  }
}

// Does no conversion: an Integer 1 and a Long 1 differ. Two Nulls are equal, and a Double NaN is
// not equal even to itself.
bool Variant::operator==(const Variant& other) const {
  if (type() != other.type()) return false;
  return v_ == other.v_;
}

}  // namespace kvfin
