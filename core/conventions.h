// The convention codes handed to the analytics engine and the names documents carry for them:
// frequencies, day-count bases and business-day conventions (date rules).
//
// Code to name gives the name written into documents, or empty text for a code outside the
// table. Name to code compares the name in upper case, without trimming, against the names
// accepted for each code, and gives 0 for a name outside the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvfin {

// 1 Annual, 2 Semi-Annual, 3 Quarterly, 4 Monthly, 5 BiWeekly, 6 Weekly, 7 day35, 8 day28,
// 9 day21, 10 day42.
std::string FreqName(std::int16_t code);
std::int16_t FreqCode(std::string_view name);

// 1 ACT365, 2 ACT360, 3 ACTACT, 4 30360, 5 30E360.
std::string DayCountName(std::int16_t code);
std::int16_t DayCountCode(std::string_view name);

// 1 NONE, 2 FOLLOWING, 3 PREVIOUS, 4 MF, 5 EOM_NONE, 6 EOM_FOLLOWING, 7 EOM_PREVIOUS,
// 8 WED3PREVDAY2, 9 EOM_MF, 10 WED3, 11 EOM_NOLEAP.
std::string DateRuleName(std::int16_t code);
std::int16_t DateRuleCode(std::string_view name);

}  // namespace kvfin
