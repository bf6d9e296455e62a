#include "core/date_text.h"

#include "core/day_number.h"
#include "core/value.h"

namespace kvfin {

// Reads YYYY-MM-DD and a day number written as a number; the full set of forms is built on this.
bool ParseGeneralDate(std::string_view text, double& dayNumber) {
  int y, m, d;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' &&
      std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 && m >= 1 && m <= 12 &&
      d >= 1 && d <= DaysInMonth(y, m)) {
    dayNumber = static_cast<double>(DayNumberFromCivil(y, m, d));
    return true;
  }
  return ParseNumber(text, dayNumber);
}

}  // namespace kvfin
