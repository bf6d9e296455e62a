// Calendar files, the system configuration file that locates them, and the generated data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/calendar.h"
#include "core/day_number.h"
#include "core/dictionary.h"
#include "core/json.h"
#include "core/message_box.h"
#include "core/system_config.h"
#include "tests/support/store_fixture.h"

namespace kvfin {
namespace {

std::vector<double> values(const Table& t) {
  std::vector<double> out;
  if (!t.allocated()) return out;
  for (long i = t.lbound(); i <= t.ubound(); ++i) out.push_back(t(i));
  return out;
}

class CalendarFile : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPath_ = HolidayPath();
    HolidayPath() = folder_.path() + "/";
    const char* dir = std::getenv(kSystemConfigDirVariable);
    previousDir_ = dir ? std::optional<std::string>(dir) : std::nullopt;
    setenv(kSystemConfigDirVariable, folder_.path().c_str(), 1);
    previousSink_ = SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    HolidayPath() = previousPath_;
    if (previousDir_)
      setenv(kSystemConfigDirVariable, previousDir_->c_str(), 1);
    else
      unsetenv(kSystemConfigDirVariable);
    SetMessageSink(previousSink_);
  }

  void write(const std::string& name, const std::string& content) {
    std::ofstream(folder_.path() + "/" + name, std::ios::binary) << content;
  }
  void writeConfig(const std::string& xml) { write(kSystemConfigFileName, xml); }

  // The load must fail with one message holding `expected` and give an unallocated table.
  void expectFailure(const std::string& name, const std::string& expected) {
    messages_.clear();
    Table t = LoadHolidayFile(name);
    EXPECT_FALSE(t.allocated()) << name;
    ASSERT_EQ(messages_.size(), 1u) << name;
    EXPECT_NE(messages_[0].find(expected), std::string::npos) << name << ": " << messages_[0];
  }

  test::TempFolder folder_;
  std::string previousPath_;
  std::optional<std::string> previousDir_;
  MessageSink previousSink_;
  std::vector<std::string> messages_;
};

TEST_F(CalendarFile, ReadsEntriesInFileOrderFromZero) {
  write("T.CAL",
        "# a comment line\n"
        "H+2026+46023+46041+ 2026-01-01 2026-01-19\r\n"
        "\n"
        " indented lines are not read +12345+\n"
        "H+2027+123+46388+1234567+46389+\n"  // pieces that are not six long are passed over
        "H+2028+\n");
  Table t = LoadHolidayFile("T");
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(t.lbound(), 0);
  EXPECT_EQ(values(t), (std::vector<double>{46023, 46041, 46388, 46389}));
}

TEST_F(CalendarFile, CommaSeparatedFilesReadTheSame) {
  write("C.CAL", "H,2026,46023,46041,\nX,YYYY,09999,\n");
  EXPECT_EQ(values(LoadHolidayFile("C")), (std::vector<double>{46023, 46041, 9999}));
}

TEST_F(CalendarFile, EveryFailureShowsItsReasonAndGivesNoHolidays) {
  write("TAIL.CAL", "H+2026+46023+46041+\nH+2027+46388+463\n");
  write("DUP.CAL", "H+2026+46023+\nH+2027+46023+\n");
  write("NONE.CAL", "# no holidays\nH+2026+\n");
  write("EMPTY.CAL", "");
  write("TEXT.CAL", "H+2026+4602x+\n");
  expectFailure("TAIL", "characters after its last separator");
  expectFailure("DUP", "duplicate holiday entry '+46023'");
  expectFailure("NONE", "holds no holidays");
  expectFailure("EMPTY", "holds no holidays");
  expectFailure("TEXT", "'+4602x'");
  expectFailure("MISSING", "cannot open the calendar file " + folder_.path() + "/MISSING.CAL");
  expectFailure("../etc/passwd", "file name without folders");
  expectFailure("", "file name without folders");
}

TEST_F(CalendarFile, HolidayFolderComesFromTheSystemConfiguration) {
  write("T.CAL", "H+2026+46023+\n");
  HolidayPath() = "  ";
  writeConfig("<KavelinSysConfig><HolPath Path=\"" + folder_.path() + "\"/></KavelinSysConfig>");
  EXPECT_EQ(values(LoadHolidayFile("T")), (std::vector<double>{46023}));
  EXPECT_EQ(HolidayPath(), folder_.path());  // kept as written; the "/" is added when joining

  // Once known, the folder is not read again.
  writeConfig("<KavelinSysConfig><HolPath Path=\"/nowhere/\"/></KavelinSysConfig>");
  EXPECT_EQ(values(LoadHolidayFile("T")), (std::vector<double>{46023}));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CalendarFile, ConfigurationFailuresAreShownAndReadAgainNextTime) {
  write("T.CAL", "H+2026+46023+\n");
  HolidayPath().clear();
  expectFailure("T", "file not found: " + SystemConfigPath());
  writeConfig("<KavelinSysConfig><Other/></KavelinSysConfig>");
  expectFailure("T", "no element /KavelinSysConfig/HolPath");
  writeConfig("<KavelinSysConfig><HolPath/></KavelinSysConfig>");
  expectFailure("T", "has no attribute Path");
  writeConfig("<KavelinSysConfig><HolPath Path=' '/></KavelinSysConfig>");
  expectFailure("T", "is empty");
  writeConfig("<KavelinSysConfig><HolPath");
  expectFailure("T", "malformed XML");
  writeConfig("<KavelinSysConfig><HolPath Path='" + folder_.path() + "/'/></KavelinSysConfig>");
  messages_.clear();
  EXPECT_EQ(values(LoadHolidayFile("T")), (std::vector<double>{46023}));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CalendarFile, SystemConfigurationPathDefaultsAndCanBeMoved) {
  EXPECT_EQ(SystemConfigPath(), folder_.path() + "/KavelinSys.xml");
  unsetenv(kSystemConfigDirVariable);
  EXPECT_EQ(SystemConfigPath(), "/etc/kavelin/sys/KavelinSys.xml");
}

TEST_F(CalendarFile, HolidayPathsArePerThread) {
  HolidayDbPath() = "holidays/";
  std::string otherPath = "x", otherDb = "x";
  std::thread([&] {
    otherPath = HolidayPath();
    otherDb = HolidayDbPath();
  }).join();
  EXPECT_EQ(otherPath, "");
  EXPECT_EQ(otherDb, "");
  HolidayDbPath().clear();
}

TEST(HolidayCalendarName, UsdReadsTheNewYorkBankCalendar) {
  EXPECT_EQ(HolidayCalendarName("USD"), "NYB");
  EXPECT_EQ(HolidayCalendarName("GBP"), "GBP");
  EXPECT_EQ(HolidayCalendarName("usd"), "usd");
}

// The generated calendar file and calendar document of each calendar hold the same days.
TEST_F(CalendarFile, GeneratedFilesAndDocumentsAgree) {
  HolidayPath() = KVFIN_SOURCE_DIR "/data/holidays/";
  for (const char* name : {"NYB", "USD", "NYX", "GBP", "EUR", "JPY"}) {
    std::vector<double> fromFile = values(LoadHolidayFile(name));
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    std::ifstream in(std::string(KVFIN_SOURCE_DIR "/data/holidays/") + name + ".json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto doc = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(text));
    ASSERT_TRUE(doc) << name;
    EXPECT_EQ(doc->find("_id")->toText(), name);
    std::vector<double> fromDoc;
    for (const auto& member : *doc)
      if (member.key != "_id") fromDoc.push_back(std::stod(member.key.substr(5)));
    EXPECT_EQ(fromFile, fromDoc) << name;
    EXPECT_TRUE(std::is_sorted(fromFile.begin(), fromFile.end())) << name;
    for (double d : fromFile) {
      EXPECT_TRUE(d >= DayNumberFromCivil(2000, 1, 1) && d <= DayNumberFromCivil(2060, 12, 31)) << name << " " << d;
      int weekday = WeekdayOf(static_cast<long>(d));
      EXPECT_TRUE(weekday != 1 && weekday != 7) << name << ": " << d << " is a weekend day";
    }
  }
}

}  // namespace
}  // namespace kvfin
