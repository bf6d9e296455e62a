/*
 * Translates convention codes to names and back by searching three constant tables. The public
 * functions only pick a table: nameOf goes from a code to its written name, codeOf from an
 * accepted spelling to the code. Both directions share the rows, so a name written from a known
 * code reads back as that code.
 */
#include "core/conventions.h"

#include <array>

namespace kvfin {

namespace {

// One row per code: the name documents carry, then every name accepted for the code.
struct Row {
  std::int16_t code;
  const char* written;
  // A code with one spelling fills the second place with nullptr, which codeOf skips. The
  // spellings must be upper case, because only the incoming name is raised before comparing.
  std::array<const char*, 2> accepted;
};

constexpr Row kFrequencies[] = {
    {1, "Annual", {"ANNUAL", "ANN"}},        {2, "Semi-Annual", {"SEMI-ANNUAL", "SEMIANUAL"}},
    {3, "Quarterly", {"QUARTERLY", nullptr}}, {4, "Monthly", {"MONTHLY", nullptr}},
    {5, "BiWeekly", {"BIWEEKLY", nullptr}},   {6, "Weekly", {"WEEKLY", nullptr}},
    {7, "day35", {"DAY35", nullptr}},         {8, "day28", {"DAY28", nullptr}},
    {9, "day21", {"DAY21", nullptr}},         {10, "day42", {"DAY42", nullptr}},
};

constexpr Row kDayCounts[] = {
    {1, "ACT365", {"ACT365", "ACT/365"}}, {2, "ACT360", {"ACT360", "ACT/360"}},
    {3, "ACTACT", {"ACTACT", "ACT/ACT"}}, {4, "30360", {"30360", "30/360"}},
    {5, "30E360", {"30E360", "30E/360"}},
};

constexpr Row kDateRules[] = {
    {1, "NONE", {"NONE", nullptr}},
    {2, "FOLLOWING", {"FOLLOWING", "F"}},
    {3, "PREVIOUS", {"PREVIOUS", "P"}},
    {4, "MF", {"MF", nullptr}},
    {5, "EOM_NONE", {"EOM_NONE", nullptr}},
    {6, "EOM_FOLLOWING", {"EOM_FOLLOWING", nullptr}},
    {7, "EOM_PREVIOUS", {"EOM_PREVIOUS", nullptr}},
    {8, "WED3PREVDAY2", {"WED3PREVDAY2", nullptr}},
    {9, "EOM_MF", {"EOM_MF", nullptr}},
    {10, "WED3", {"WED3", nullptr}},
    {11, "EOM_NOLEAP", {"EOM_NOLEAP", nullptr}},
};

template <std::size_t N>
std::string nameOf(const Row (&table)[N], std::int16_t code) {
  for (const Row& row : table)
    if (row.code == code) return row.written;
  return {};
}

// Upper case of ASCII letters only: the accepted names are ASCII, and a name holding other
// characters matches none of them whatever their case.
bool equalsUpper(std::string_view name, std::string_view upper) {
  // Equal lengths come first, which keeps upper[i] in range below and stops a prefix such as MON
  // from matching MONTHLY.
  if (name.size() != upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// Takes the first match: act/360 equals the second spelling of the row with code 2, which nameOf
// would write as ACT360. No row uses code 0, so 0 can only mean no match.
template <std::size_t N>
std::int16_t codeOf(const Row (&table)[N], std::string_view name) {
  for (const Row& row : table)
    for (const char* accepted : row.accepted)
      if (accepted && equalsUpper(name, accepted)) return row.code;
  return 0;
}

}  // namespace

std::string FreqName(std::int16_t code) { return nameOf(kFrequencies, code); }
std::int16_t FreqCode(std::string_view name) { return codeOf(kFrequencies, name); }
std::string DayCountName(std::int16_t code) { return nameOf(kDayCounts, code); }
std::int16_t DayCountCode(std::string_view name) { return codeOf(kDayCounts, name); }
std::string DateRuleName(std::int16_t code) { return nameOf(kDateRules, code); }
std::int16_t DateRuleCode(std::string_view name) { return codeOf(kDateRules, name); }

}  // namespace kvfin
