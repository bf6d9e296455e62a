// A document store prepared for curve tests, of either kind: the configuration documents of the
// holiday and curve databases, the NYX calendar document (the date rolls read it), and the
// calendar files of the source tree as the holiday folder. Messages are recorded.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "core/message_box.h"
#include "core/registry.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"
#include "tests/support/store_fixture.h"

namespace kvfin::test {

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string SampleXml(const std::string& name) {
  std::string text = ReadTextFile(std::string(KVFIN_TEST_DATA_DIR) + "/" + name);
  EXPECT_FALSE(text.empty()) << "no sample file " << name;
  return text;
}

// The error number an operation raises (0 when it raises none).
inline int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

// Rows and the two columns of two discount-factor tables agree exactly.
inline ::testing::AssertionResult SameTable(const Table& a, const Table& b) {
  if (a.rank() != b.rank()) return ::testing::AssertionFailure() << "ranks differ";
  if (!a.allocated()) return ::testing::AssertionSuccess();
  if (a.lbound(1) != b.lbound(1) || a.ubound(1) != b.ubound(1) || a.ubound(2) != b.ubound(2))
    return ::testing::AssertionFailure() << "bounds differ: " << a.ubound(1) << " rows vs "
                                         << b.ubound(1);
  for (long i = a.lbound(1); i <= a.ubound(1); ++i)
    for (long j = a.lbound(2); j <= a.ubound(2); ++j)
      if (a(i, j) != b(i, j))
        return ::testing::AssertionFailure() << "element (" << i << "," << j << ") " << a(i, j)
                                             << " vs " << b(i, j);
  return ::testing::AssertionSuccess();
}

inline const Table& TableOf(const Variant& field) {
  static const Table kNone;
  Ref<Table> t = CurveTable(field);
  return t ? *t : kNone;
}

class CurveStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const char* db : {"kvl_configsys", "holidays", "marketdata", "marketpdn"})
      store().createDatabase(db);
    Put("kvl_configsys/holcaldb", R"({"datafile":"holidays/"})");
    Put("kvl_configsys/marketdb", R"({"datafile":"marketdata/"})");
    Put("kvl_configsys/mktpdn", R"({"datafile":"marketdata/"})");
    Put("holidays/NYX", ReadTextFile(std::string(KVFIN_SOURCE_DIR) + "/data/holidays/NYX.json"));
    HolidayPath() = std::string(KVFIN_SOURCE_DIR) + "/data/holidays/";
    previousSink_ = SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  }
  void TearDown() override {
    SetMessageSink(previousSink_);
    StoreTest::TearDown();
  }

  void Put(const std::string& path, const std::string& json) {
    auto doc = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(json));
    ASSERT_TRUE(doc) << json.substr(0, 100);
    registry::instance<clsCouchdb>()->UpdateCouch(doc, registry::serverBase() + path);
  }
  Ref<Dictionary> GetDoc(const std::string& path) {
    return std::dynamic_pointer_cast<Dictionary>(clsJson().parse(
        registry::instance<clsCouchdb>()->CouchdbQuery(registry::serverBase() + path)));
  }

  cYCRVMGR mgr;
  std::vector<std::string> messages;

 private:
  MessageSink previousSink_;
};

}  // namespace kvfin::test
