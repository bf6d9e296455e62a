// The three name/code tables of the convention codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/conventions.h"

namespace kvfin {
namespace {

struct Row {
  std::int16_t code;
  const char* written;
  std::vector<const char*> accepted;
};

using NameOf = std::string (*)(std::int16_t);
using CodeOf = std::int16_t (*)(std::string_view);

void checkTable(const char* table, NameOf nameOf, CodeOf codeOf, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(nameOf(row.code), row.written) << table << " code " << row.code;
    EXPECT_EQ(codeOf(row.written), row.code) << table << " written name " << row.written;
    for (const char* name : row.accepted) EXPECT_EQ(codeOf(name), row.code) << table << " " << name;
  }
  for (std::int16_t outside : {std::int16_t(0), std::int16_t(-1), static_cast<std::int16_t>(rows.size() + 1)})
    EXPECT_EQ(nameOf(outside), "") << table << " code " << outside;
  for (const char* unknown : {"", "X", " ANNUAL", "ACT/365 ", "FOLLOWINGS"}) EXPECT_EQ(codeOf(unknown), 0) << table << " '" << unknown << "'";
}

TEST(Conventions, FrequencyTable) {
  checkTable("frequency", FreqName, FreqCode,
             {{1, "Annual", {"ANNUAL", "ANN", "ann"}},
              {2, "Semi-Annual", {"SEMI-ANNUAL", "SEMIANUAL", "SemiAnual"}},
              {3, "Quarterly", {"QUARTERLY"}},
              {4, "Monthly", {"MONTHLY"}},
              {5, "BiWeekly", {"BIWEEKLY"}},
              {6, "Weekly", {"WEEKLY"}},
              {7, "day35", {"DAY35"}},
              {8, "day28", {"DAY28"}},
              {9, "day21", {"DAY21"}},
              {10, "day42", {"DAY42"}}});
  EXPECT_EQ(FreqCode("SEMIANNUAL"), 0);  // only the one spelling without the hyphen
}

TEST(Conventions, DayCountTable) {
  checkTable("day count", DayCountName, DayCountCode,
             {{1, "ACT365", {"ACT/365", "act365"}},
              {2, "ACT360", {"ACT/360", "Act/360"}},
              {3, "ACTACT", {"ACT/ACT"}},
              {4, "30360", {"30/360"}},
              {5, "30E360", {"30E/360", "30e/360"}}});
  EXPECT_EQ(DayCountName(6), "");
}

TEST(Conventions, DateRuleTable) {
  checkTable("date rule", DateRuleName, DateRuleCode,
             {{1, "NONE", {"none"}},
              {2, "FOLLOWING", {"F", "f", "Following"}},
              {3, "PREVIOUS", {"P", "p"}},
              {4, "MF", {"mf"}},
              {5, "EOM_NONE", {}},
              {6, "EOM_FOLLOWING", {}},
              {7, "EOM_PREVIOUS", {}},
              {8, "WED3PREVDAY2", {}},
              {9, "EOM_MF", {}},
              {10, "WED3", {"wed3"}},
              {11, "EOM_NOLEAP", {}}});
  EXPECT_EQ(DateRuleCode("Following "), 0);  // names are not trimmed
  EXPECT_EQ(DateRuleCode("MODFOLLOWING"), 0);
}

}  // namespace
}  // namespace kvfin
