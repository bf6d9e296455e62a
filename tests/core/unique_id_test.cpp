// Identifiers from counter documents, against pouchdb-server and the embedded store: the
// number is the counter's revision before the call, a missing counter is created by its first
// call, and no number is ever issued twice, across threads and across processes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>
#include <vector>

#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "core/registry.h"
#include "tests/support/store_fixture.h"

namespace kvfin {
namespace {

using test::StoreKind;

class UniqueId : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    store().createDatabase("fountain");
  }
  std::string counter(std::string_view name) { return store().base() + "fountain/" + std::string(name); }
  // The counter's revision number as stored now.
  long revisionOf(std::string_view name) {
    auto doc = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(db.CouchdbQuery(counter(name))));
    const Variant* rev = doc ? doc->find("_rev") : nullptr;
    // stol stops at the dash, so a revision starting with "13-" gives 13. A counter that does not
    // exist has no _rev and gives 0.
    return rev ? std::stol(rev->toText()) : 0;
  }
  // Leaves the counter at exactly the given revision. The first write creates revision 1, and each
  // pass of the loop reads the document and writes it back unchanged, which adds one. For 12 the
  // loop runs 11 times; for 1 it does not run.
  void createCounter(std::string_view name, int revisions) {
    auto doc = std::make_shared<Dictionary>();
    db.UpdateCouch(doc, counter(name));
    for (int i = 1; i < revisions; ++i)
      db.UpdateCouch(std::dynamic_pointer_cast<Dictionary>(clsJson().parse(db.CouchdbQuery(counter(name)))),
                     counter(name));
  }
  clsCouchdb db;
};

TEST_P(UniqueId, NumberIsTheRevisionBeforeTheCallInSevenHexDigits) {
  createCounter("order", 12);
  // The counter stands at 12, which is C in hex, padded to 000000C. The call moves the counter to
  // 13, so the next number ends in D. Blanks around the prefix are dropped.
  EXPECT_EQ(db.GetUniqueId("order", "VIDID"), "VIDID000000C");
  EXPECT_EQ(revisionOf("order"), 13);
  EXPECT_EQ(db.GetUniqueId("order", "  TRANX "), "TRANX000000D");
}

TEST_P(UniqueId, MissingCounterIsCreatedByItsFirstCallThenNumbersFromOne) {
  try {
    db.GetUniqueId("tranx", "TRANX");
    FAIL() << "the first call on a missing counter returned a number";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kInvalidArgument) << e.description();
  }
  // The call that raised has still written the counter, at revision 1, so simply calling again
  // succeeds and gives number 1.
  EXPECT_EQ(revisionOf("tranx"), 1);
  EXPECT_EQ(db.GetUniqueId("tranx", "TRANX"), "TRANX0000001");
  EXPECT_EQ(db.GetUniqueId("tranx", "TRANX"), "TRANX0000002");
}

TEST_P(UniqueId, WithoutServerBaseTheCounterNameIsTheFullAddress) {
  createCounter("irs", 3);
  const std::string full = counter("irs");
  // The full address is taken before the base is cleared. serverBase gives a reference to this
  // thread's text, so clearing it already affects the next call.
  registry::serverBase().clear();
  EXPECT_EQ(db.GetUniqueId(full, "HBXIRS"), "HBXIRS0000003");
}

TEST_P(UniqueId, MissingFountainDatabaseRaisesInsteadOfNumbering) {
  // Without the database the call cannot create the counter either. That is why kStoreRefused is
  // expected here and not the kInvalidArgument that follows a counter's creation.
  store().dropDatabase("fountain");
  try {
    db.GetUniqueId("order", "VIDID");
    FAIL() << "numbered without a counter database";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kStoreRefused) << e.description();
  }
}

// The thread case issues 8 * 200 = 1600 numbers and the process case 4 * 100 = 400; the closing
// checks on count and revision are computed from these constants.
constexpr int kThreads = 8;
constexpr int kPerThread = 200;
constexpr int kProcesses = 4;
constexpr int kPerProcess = 100;

TEST_P(UniqueId, EightThreadsNeverShareANumber) {
  createCounter("orderpos", 1);
  const std::string base = store().base();
  // Both vectors get their full size before a thread starts, and each thread touches only its own
  // slot, so no lock is needed.
  std::vector<std::vector<std::string>> issued(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      registry::serverBase() = base;  // each thread has its own registry and base address
      // An exception that leaves a thread's function ends the whole program, so the message is
      // kept and checked after the join.
      try {
        clsCouchdb own;
        for (int i = 0; i < kPerThread; ++i) issued[t].push_back(own.GetUniqueId("orderpos", "OTP"));
      } catch (const Error& e) {
        failures[t] = e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> distinct;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], "") << "thread " << t;
    distinct.insert(issued[t].begin(), issued[t].end());
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // The counter starts at 1 and each of the 1600 calls adds one, giving 1601. Another value would
  // mean that writes and issued numbers do not match.
  EXPECT_EQ(revisionOf("orderpos"), kThreads * kPerThread + 1);
}

TEST_P(UniqueId, FourProcessesNeverShareANumber) {
  createCounter("tranxpos", 1);
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (int p = 0; p < kProcesses; ++p) {
    int fds[2];
    // The pipe must exist before the fork so that parent and child each hold its ends. The child
    // works on a copy of memory, so its identifiers can reach the parent only this way, one per
    // line.
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      std::string out;
      int code = 0;
      try {
        clsCouchdb own;
        for (int i = 0; i < kPerProcess; ++i) out += own.GetUniqueId("tranxpos", "TTP") + "\n";
      } catch (const std::exception& e) {
        out += std::string("FAILED ") + e.what() + "\n";
        code = 1;
      }
      // write may take only part of the text, so the loop goes on behind the bytes already sent.
      for (std::size_t sent = 0; sent < out.size();) {
        ssize_t n = write(fds[1], out.data() + sent, out.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      // _exit ends the child at once, without the destructors and exit handlers it copied from the
      // test process. A normal return would go on running the tests in the child.
      _exit(code);
    }
    // The parent must give up its write end, since read reports the end only when no process holds
    // that end open. Doing so before the next fork also keeps later children from inheriting it.
    close(fds[1]);
    children.push_back(child);
    pipes.push_back(fds[0]);
  }
  std::set<std::string> distinct;
  std::size_t total = 0;
  for (int p = 0; p < kProcesses; ++p) {
    std::string text;
    char buffer[4096];
    // The pipe is read to its end before waitpid, because a child blocked on a full pipe could not
    // exit while the parent waits for it.
    for (ssize_t n; (n = read(pipes[p], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(pipes[p]);
    int status = 0;
    waitpid(children[p], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << p << ": " << text;
    // total counts the lines and the set drops repeats, so equal sizes below mean that no
    // identifier came twice.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      distinct.insert(text.substr(at, end - at));
      ++total;
    }
  }
  EXPECT_EQ(total, static_cast<std::size_t>(kProcesses * kPerProcess));
  EXPECT_EQ(distinct.size(), total);
  EXPECT_EQ(revisionOf("tranxpos"), kProcesses * kPerProcess + 1);
}

INSTANTIATE_TEST_SUITE_P(BothStores, UniqueId,
                         testing::Values(StoreKind::Pouchdb, StoreKind::Embedded),
                         test::StoreKindName);

}  // namespace
}  // namespace kvfin
