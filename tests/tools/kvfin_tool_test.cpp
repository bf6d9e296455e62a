// The kvfin tool as a person runs it: the built binary (<build>/tools/kvfin, found beside this
// test's build folder) on the sample market data, against a fresh embedded store in a
// temporary data directory and against pouchdb-server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dictionary.h"
#include "core/collection.h"
#include "core/json.h"
#include "tests/support/pouchdb_server.h"
#include "tests/support/store_fixture.h"

namespace kvfin::test {
namespace {

namespace fs = std::filesystem;

// Goes up two levels from the running test binary and down into tools: /b/tests/some_test gives
// /b/tools/kvfin. It does not depend on the current directory.
std::string ToolPath() {
  fs::path self = fs::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "tools" / "kvfin").string();
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The status stays -1 when the tool did not exit normally, which no expected status equals.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// GoogleTest makes a new fixture object for each test, so home_ is a fresh folder per test. Runs
// within one test share it, which lets one command see what an earlier one stored.
class KvfinTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ToolPath())) << "build the kvfin tool first: " << ToolPath();
  }

  // Runs kvfin with words, with this test's data directory and no machine configuration.
  ToolRun kvfin(const std::vector<std::string>& words) {
    // Output goes to files and not to pipes, so the parent can wait first and read afterwards; a
    // full pipe would block the tool while the parent sits in waitpid. The next run truncates both
    // files, so their text is copied into the ToolRun before returning.
    const fs::path out = fs::path(home_.path()) / "out.txt", err = fs::path(home_.path()) / "err.txt";
    pid_t pid = fork();
    if (pid == 0) {
      // These changes happen after the fork, so they reach the tool but not the test process.
      // KVFIN_STORE is removed so that a value in the developer's shell cannot redirect the tests.
      setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
      setenv("KAVELIN_SYS_DIR", (home_.path() + "/no-system-config").c_str(), 1);
      unsetenv("KVFIN_STORE");
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      dup2(e, 2);
      std::vector<std::string> args = {ToolPath()};
      args.insert(args.end(), words.begin(), words.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit, unlike exit, skips the static destructors and
      // buffered output the child inherited, so the child cannot run the clean-up that belongs to
      // the test process.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun r;
    // A tool killed by a signal has no exit status and is reported as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  std::string sample(const char* name) { return std::string(KVFIN_TEST_DATA_DIR) + "/" + name; }
  std::string dataHome() const { return home_.path() + "/kvfin"; }

  TempFolder home_;
};

TEST_F(KvfinTool, EveryCommandHasHelp) {
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"init", "--help"}, {"curve", "--help"}, {"curve", "build", "--help"},
      {"curve", "show", "-h"}, {"curve", "risk", "--help"}, {"curve", "plot", "--help"}};
  for (const auto& words : cases) {
    ToolRun r = kvfin(words);
    EXPECT_EQ(r.status, 0) << words[0];
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(r.out.rfind("Usage: kvfin", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(KvfinTool, WrongCommandLinesExitWithTwoAndOneClearLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"curve"},
      {"curve", "fly"},
      {"curve", "build"},
      {"curve", "build", "a.xml", "--key"},
      {"curve", "show"},
      {"curve", "show", "a", "b"},
      {"curve", "plot", "usd"},
      {"curve", "risk", "usd", "--notional", "lots"},
      {"curve", "risk", "usd", "--tenors", "5Q"},
      {"curve", "risk", "usd", "--swap", "10Y", "--tenors", "5Y"},
      {"init", "--bogus"},
      {"init", "extra"},
  };
  for (const auto& words : cases) {
    std::string shown;
    for (const auto& w : words) shown += w + " ";
    ToolRun r = kvfin(words);
    EXPECT_EQ(r.status, 2) << shown << r.err;
    // A bare command shows its usage; anything else says in one line what was wrong.
    EXPECT_TRUE(r.err.rfind("Usage: kvfin", 0) == 0 ||
                (r.err.rfind("kvfin: ", 0) == 0 && r.err.find("\nTry `kvfin") != std::string::npos))
        << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
  // The loop shares one data directory, so this single check covers all the command lines above.
  EXPECT_FALSE(fs::exists(dataHome() + "/store")) << "a usage error made a store";
}

TEST_F(KvfinTool, MainRoadOnTheEmbeddedStore) {
  ToolRun init = kvfin({"init"});
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_NE(init.out.find(dataHome() + "/store"), std::string::npos) << init.out;
  EXPECT_TRUE(fs::exists(dataHome() + "/holidays/NYX.CAL"));
  ToolRun again = kvfin({"init"});
  ASSERT_EQ(again.status, 0) << again.err;
  // In "(0 new)" the text "new)" starts three characters after the bracket, so the positions agree
  // only if the first count printed is 0. If neither text is present the right side wraps round to
  // 2 while the left stays npos, and the check still fails.
  EXPECT_EQ(again.out.find("new)"), again.out.find("(0 new)") + 3) << again.out;
  // Looks through the whole output, since the check above sees just the first count: a later "(1
  // new)" or "(12 new)" fails here.
  EXPECT_EQ(again.out.find("(1"), std::string::npos) << again.out;

  ToolRun build = kvfin({"curve", "build", sample("usd_yieldcurve.xml"), "--key", "USD", "--save",
                     "usd-sofr-3m"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_NE(build.out.find("16 deposits, 8 futures, 14 swaps"), std::string::npos) << build.out;
  EXPECT_NE(build.out.find("the same discount factors"), std::string::npos) << build.out;
  // Saving again replaces the document.
  ASSERT_EQ(kvfin({"curve", "build", sample("usd_yieldcurve.xml"), "--save", "usd-sofr-3m"}).status, 0);

  ToolRun show = kvfin({"curve", "show", "usd-sofr-3m"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("10Y    2036-01-15"), std::string::npos) << show.out;
  ToolRun json = kvfin({"curve", "show", "usd-sofr-3m", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  auto doc = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(json.out));
  ASSERT_TRUE(doc) << json.out;
  auto rows = (*doc)["rows"].as<Collection>();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->Count(), 17);
  // Starting at 1 requires the first discount factor to be below 1 and each later one to be below
  // its predecessor.
  double previous = 1;
  for (const auto& row : *rows) {
    double df = (*row.as<Dictionary>())["df"].toDouble();
    EXPECT_LT(df, previous);
    previous = df;
  }
  EXPECT_EQ((*doc)["currency"].toText(), "USD");

  ToolRun swapRisk = kvfin({"curve", "risk", "usd-sofr-3m", "--swap", "10Y"});
  ASSERT_EQ(swapRisk.status, 0) << swapRisk.err;
  // The 10-year swap quote moves a 10-year par swap most: roughly its basis-point value.
  std::istringstream lines(swapRisk.out);
  std::string line, biggest;
  double most = 0;
  int rowsSeen = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string key, tenor;
    double change = 0;
    // Only instrument rows have a number as their third field. The title and the column heads fail
    // to parse there, and the total row has an empty tenor, so its amount is read as the tenor and
    // no third field is left.
    if (!(fields >> key >> tenor >> change) || key == "key" || key == "total") continue;
    ++rowsSeen;
    if (std::abs(change) > most) most = std::abs(change), biggest = key + " " + tenor;
  }
  // One row per instrument: 16 deposits + 8 futures + 14 swaps = 38.
  EXPECT_EQ(rowsSeen, 38) << swapRisk.out;
  // S9 is the ninth swap of the sample, the one with the tenor 10Y.
  EXPECT_EQ(biggest, "S9 10Y") << swapRisk.out;
  // One basis point on the default notional of 10,000,000 is about 1,000 a year, so about 10,000
  // over ten years before discounting. Discounting brings the sum below that, hence the range from
  // 7,000 to 10,000.
  EXPECT_GT(most, 7000);
  EXPECT_LT(most, 10000);

  ToolRun dfRisk = kvfin({"curve", "risk", "usd-sofr-3m", "--tenors", "1Y,10Y"});
  ASSERT_EQ(dfRisk.status, 0) << dfRisk.err;
  EXPECT_NE(dfRisk.out.find("F1    Mar26"), std::string::npos) << dfRisk.out;

  const std::string svg = home_.path() + "/usd.svg";
  ToolRun plot = kvfin({"curve", "plot", "usd-sofr-3m", "-o", svg});
  ASSERT_EQ(plot.status, 0) << plot.err;
  EXPECT_EQ(plot.out, svg + "\n");
  const std::string picture = Slurp(svg);
  EXPECT_NE(picture.find("<svg"), std::string::npos);
  int polylines = 0;
  for (std::size_t at = picture.find("<polyline"); at != std::string::npos;
       at = picture.find("<polyline", at + 1))
    ++polylines;
  // One line for the zero rates and one for the forwards.
  EXPECT_EQ(polylines, 2);
  EXPECT_NE(picture.find("zero rate"), std::string::npos);
  EXPECT_NE(picture.find("3M forward"), std::string::npos);
  // The closing tag and its newline are seven characters; finding them at the very end shows that
  // the picture was written to its end.
  EXPECT_EQ(picture.substr(picture.size() - 7), "</svg>\n");
}

TEST_F(KvfinTool, FailuresExitWithOneAndWriteNothing) {
  // Runs before any init, so the message has to point the user to that command.
  ToolRun before = kvfin({"curve", "show", "usd"});
  EXPECT_EQ(before.status, 1);
  EXPECT_NE(before.err.find("kvfin init"), std::string::npos) << before.err;
  // From here on a store exists, so the cases below fail for their own reasons and not for want of
  // a store.
  ASSERT_EQ(kvfin({"init"}).status, 0);

  struct Case {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"curve", "build", home_.path() + "/missing.xml"}, "no such file"},
      {{"curve", "build", std::string(KVFIN_SOURCE_DIR) + "/README.md"}, "not a market-data document"},
      {{"curve", "show", "nowhere"}, "unknown curve \"nowhere\""},
      {{"curve", "risk", "nowhere"}, "unknown curve"},
      {{"curve", "plot", "nowhere", "-o", home_.path() + "/nowhere.svg"}, "unknown curve"},
      {{"init", "--calendars", home_.path() + "/none"}, "does not exist"},
  };
  for (const auto& c : cases) {
    ToolRun r = kvfin(c.words);
    EXPECT_EQ(r.status, 1) << c.words[1] << " " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one newline means that the whole message is a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(home_.path() + "/nowhere.svg"));

  // A document without swaps builds nothing and saves nothing.
  std::string xml = Slurp(sample("gbp_yieldcurve.xml"));
  // The 8 is the length of "</Swaps>", so the closing tag goes too and the rest stays well-formed
  // XML.
  xml.erase(xml.find("<Swaps>"), xml.find("</Swaps>") + 8 - xml.find("<Swaps>"));
  const std::string file = home_.path() + "/noswaps.xml";
  std::ofstream(file) << xml;
  ToolRun r = kvfin({"curve", "build", file, "--save", "gbp"});
  EXPECT_EQ(r.status, 1) << r.err;
  // Status 1 shows that the failed build left no document named gbp behind. The next build then
  // saves one under that name, so the plot after it can fail only at writing the picture.
  EXPECT_EQ(kvfin({"curve", "show", "gbp"}).status, 1);

  // A plot into a folder that does not exist leaves nothing behind.
  ASSERT_EQ(kvfin({"curve", "build", sample("gbp_yieldcurve.xml"), "--save", "gbp"}).status, 0);
  ToolRun plot = kvfin({"curve", "plot", "gbp", "-o", home_.path() + "/no/such/dir/x.svg"});
  EXPECT_EQ(plot.status, 1);
  // Searches for ".svg" anywhere in the name, because a temporary file such as ".x.svg.Ab12Cd"
  // does not end in it.
  std::vector<fs::path> leftovers;
  for (const auto& e : fs::directory_iterator(home_.path()))
    if (e.path().filename().string().find(".svg") != std::string::npos) leftovers.push_back(e.path());
  EXPECT_TRUE(leftovers.empty());
}

TEST_F(KvfinTool, MainRoadOnPouchdbServer) {
  const std::string base = SharedPouchdbServer().base();
  ToolRun init = kvfin({"init", "--store", base});
  ASSERT_EQ(init.status, 0) << init.err;
  // A second init meets databases that already exist and must succeed all the same.
  ASSERT_EQ(kvfin({"init", "--store", base}).status, 0);
  ToolRun build = kvfin({"curve", "build", sample("gbp_yieldcurve.xml"), "--save", "gbp-sonia",
                     "--store", base});
  ASSERT_EQ(build.status, 0) << build.err;
  ToolRun show = kvfin({"curve", "show", "gbp-sonia", "--store", base});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("GBP-SONIA"), std::string::npos);
  // The same curve on the embedded store shows the same table.
  ASSERT_EQ(kvfin({"init"}).status, 0);
  ASSERT_EQ(kvfin({"curve", "build", sample("gbp_yieldcurve.xml"), "--save", "gbp-sonia"}).status, 0);
  ToolRun local = kvfin({"curve", "show", "gbp-sonia"});
  // The texts can be compared byte for byte because both runs use the same moniker, which is
  // printed in the heading.
  EXPECT_EQ(local.out, show.out);
}

}  // namespace
}  // namespace kvfin::test
