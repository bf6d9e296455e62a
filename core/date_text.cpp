/*
 * Reads date and tenor texts by trying fixed layouts in turn. ParseGeneralDate trims the text,
 * then tries eight digits, a calendar date with an optional time, a time alone and last a plain
 * number. The calendar and time readers share a Scanner whose position tells how much has been
 * used, and their result counts only if the text is used to the end. ParseDateText puts a
 * roll-over rule for eight digits in front of this and raises when nothing reads.
 */
#include "core/date_text.h"

#include <cmath>
#include <string>

#include "core/day_number.h"
#include "core/error.h"
#include "core/text.h"
#include "core/value.h"

namespace kvfin {

namespace {

// The platform's date range: 1 January 100 to 31 December 9999.
constexpr double kFirstDay = -657434;
constexpr double kLastDay = 2958465;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }


// A cursor over the trimmed text.
struct Scanner {
  std::string_view s;
  std::size_t i = 0;

  bool atEnd() const { return i == s.size(); }
  bool peek(char c) const { return i < s.size() && s[i] == c; }
  bool take(char c) {
    if (!peek(c)) return false;
    ++i;
    return true;
  }
  void skipBlanks() {
    while (i < s.size() && IsBlank(s[i])) ++i;
  }
  // Reads minDigits..maxDigits digits (no more may follow); count gets how many were read.
  bool digits(std::size_t minDigits, std::size_t maxDigits, int& value, std::size_t* count = nullptr) {
    std::size_t start = i;
    value = 0;
    while (i < s.size() && isDigit(s[i]) && i - start < maxDigits) value = value * 10 + (s[i++] - '0');
    std::size_t n = i - start;
    // One digit too many fails instead of being left over, so 20261-01-01 is not read as year
    // 2026. A failed read does not move the cursor back.
    if (n < minDigits || (i < s.size() && isDigit(s[i]))) return false;
    if (count) *count = n;
    return true;
  }
  std::string_view letters() {
    std::size_t start = i;
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) ++i;
    return s.substr(start, i - start);
  }
};

// A year as written: four digits as they are, two digits through the 2029/1930 pivot.
bool fullYear(int written, std::size_t digitCount, int& year) {
  if (digitCount == 2) {
    year = written < 30 ? 2000 + written : 1900 + written;
    return true;
  }
  // Three digits, or four below 100 such as 0026, fall through and fail.
  if (digitCount == 4 && written >= 100) {
    year = written;
    return true;
  }
  return false;
}

// English month names, full or in three letters, in any case.
int monthFromName(std::string_view name) {
  static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                      "july",    "august",   "september", "october", "november", "december"};
  if (name.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    std::string_view full = names[m];
    // Only the full length or exactly three letters can match, so sept is refused.
    if (name.size() != 3 && name.size() != full.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k) same = lower(name[k]) == full[k];
    if (same) return m + 1;
  }
  return 0;
}

bool validDate(int y, int m, int d) {
  // The month is checked before DaysInMonth looks it up.
  return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// M/D/Y, D-MMM-Y or Y-M-D at the cursor.
bool readDate(Scanner& sc, int& y, int& m, int& d) {
  std::size_t start = sc.i;
  int first;
  std::size_t n;
  if (!sc.digits(1, 4, first, &n)) return false;
  // The length of the first number and the separator after it choose the layout; once chosen, a
  // mistake further on fails without trying another.
  if (n <= 2 && sc.take('/')) {  // M/D/Y
    int year;
    std::size_t yearDigits;
    if (!sc.digits(1, 2, d) || !sc.take('/') || !sc.digits(2, 4, year, &yearDigits)) return false;
    m = first;
    return fullYear(year, yearDigits, y) && validDate(y, m, d);
  }
  if (n <= 2 && sc.take('-')) {  // D-MMM-Y
    m = monthFromName(sc.letters());
    int year;
    std::size_t yearDigits;
    if (m == 0 || !sc.take('-') || !sc.digits(2, 4, year, &yearDigits)) return false;
    d = first;
    return fullYear(year, yearDigits, y) && validDate(y, m, d);
  }
  if (n == 4 && sc.take('-')) {  // Y-M-D
    y = first;
    return sc.digits(1, 2, m) && sc.take('-') && sc.digits(1, 2, d) && validDate(y, m, d);
  }
  sc.i = start;
  return false;
}

// h:mm or h:mm:ss, then optionally AM or PM, as a fraction of a day.
bool readTime(Scanner& sc, double& fraction) {
  int h, mi, se = 0;
  if (!sc.digits(1, 2, h) || !sc.take(':') || !sc.digits(2, 2, mi)) return false;
  if (sc.take(':') && !sc.digits(2, 2, se)) return false;
  sc.skipBlanks();
  std::string_view half = sc.letters();
  if (!half.empty()) {
    bool am = half.size() == 2 && lower(half[0]) == 'a' && lower(half[1]) == 'm';
    bool pm = half.size() == 2 && lower(half[0]) == 'p' && lower(half[1]) == 'm';
    if ((!am && !pm) || h > 12) return false;
    // 12 AM becomes hour 0, and 12 PM becomes 0 and then 12. 3:30:05 PM gives hour 15, so the
    // fraction is 55805 / 86400.
    if (h == 12) h = 0;
    if (pm) h += 12;
  }
  if (h > 23 || mi > 59 || se > 59) return false;
  fraction = (h * 3600 + mi * 60 + se) / 86400.0;
  return true;
}

bool allDigits(std::string_view s) {
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Callers pass at most four characters already known to be digits, so the int cannot overflow.
int digitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// A day number with its time of day; the time of a date before day 0 counts away from zero,
// as the platform keeps it.
double withTime(long day, double fraction) { return day < 0 ? day - fraction : day + fraction; }

}  // namespace

bool ParseGeneralDate(std::string_view text, double& dayNumber) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;

  // Eight digits are settled here and never reach the number reader: 00012345 fails on its year
  // although 12345 would be a valid day number.
  if (s.size() == 8 && allDigits(s)) {
    int y = digitsValue(s.substr(0, 4)), m = digitsValue(s.substr(4, 2)), d = digitsValue(s.substr(6, 2));
    if (!validDate(y, m, d)) return false;
    dayNumber = static_cast<double>(DayNumberFromCivil(y, m, d));
    return true;
  }

  Scanner sc{s};
  int y, m, d;
  if (readDate(sc, y, m, d)) {
    double fraction = 0;
    if (!sc.atEnd()) {
      std::size_t before = sc.i;
      sc.skipBlanks();
      if (sc.i == before || !readTime(sc, fraction) || !sc.atEnd()) return false;
    }
    dayNumber = withTime(DayNumberFromCivil(y, m, d), fraction);
    return true;
  }

  // readDate may have moved the cursor before failing, so the time is read from the start again.
  sc.i = 0;
  double fraction;
  if (readTime(sc, fraction) && sc.atEnd()) {
    dayNumber = fraction;
    return true;
  }

  double number;
  // The bound is kLastDay + 1 so that a time on the last day, such as 2958465.75, still passes;
  // the negated test also refuses NaN.
  if (!ParseNumber(s, number) || !(number >= kFirstDay && number < kLastDay + 1)) return false;
  dayNumber = number;
  return true;
}

double ParseDateText(std::string_view text) {
  if (text.size() == 8 && text[0] == '2' && allDigits(text)) {
    // Calendar roll-over: months beyond 12 run into the next year, day 0 is the day before the 1st.
    int y = digitsValue(text.substr(0, 4)), m = digitsValue(text.substr(4, 2)), d = digitsValue(text.substr(6, 2));
    // Months are counted from year 0: 20261301 gives 2026 * 12 + 12 = 24324, which splits into
    // year 2027 and month 1.
    int monthIndex = y * 12 + (m - 1);
    y = monthIndex / 12;
    m = monthIndex % 12 + 1;
    // Counting on from the 1st lets the day overflow: 20260230 is 1 February plus 29 days, 2
    // March.
    return static_cast<double>(DayNumberFromCivil(y, m, 1) + d - 1);
  }
  double serial;
  if (!ParseGeneralDate(text, serial)) {
    std::string shown(text.substr(0, 64));
    if (text.size() > 64) shown += "...";
    raise(kTypeMismatch, "type mismatch: '" + shown + "' is not a date");
  }
  // Truncation drops the time on both sides of day 0: -1.25 is 06:00 on day -1 and becomes -1,
  // where floor would give -2.
  return std::trunc(serial);
}

bool IsTenorText(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (s.size() < 2) return false;
  char unit = s.back();
  if (unit >= 'a' && unit <= 'z') unit = static_cast<char>(unit - 'a' + 'A');
  if (unit != 'Y' && unit != 'M' && unit != 'D' && unit != 'B' && unit != 'W') return false;
  double number;
  // The unit is cut off and the rest must read as a number: 10y leaves 10, while 6MM leaves 6M and
  // fails.
  return ParseNumber(s.substr(0, s.size() - 1), number);
}

}  // namespace kvfin
