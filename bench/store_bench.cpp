// The document store client against bare peers, in one run: 5,000 sequential GETs of one
// document through CouchdbQuery against pouchdb-server and the same GETs through a bare
// libcurl handle reused in a loop; the same for PUTs of new documents; and the embedded
// store's GET and PUT against raw SQLite prepared statements doing the same row reads and
// writes on the same file. The two sides alternate in blocks, so that both meet the server
// and the file in the same state.
#include <curl/curl.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/embedded_store.h"
#include "core/json.h"
#include "core/registry.h"
#include "tests/support/pouchdb_server.cpp"  // the test suite's launcher, compiled in

using namespace kvfin;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOps = 5000;
constexpr int kBlocks = 10;

struct Pair {
  double ours = 0;
  double peer = 0;
};

// Runs ours and the peer alternately, kBlocks blocks of kOps / kBlocks operations each, and
// returns the seconds each side spent.
Pair alternate(const std::function<void(int)>& ours, const std::function<void(int)>& peer) {
  Pair total;
  const int perBlock = kOps / kBlocks;
  for (int block = 0; block < kBlocks; ++block) {
    auto start = Clock::now();
    for (int i = block * perBlock; i < (block + 1) * perBlock; ++i) ours(i);
    auto middle = Clock::now();
    for (int i = block * perBlock; i < (block + 1) * perBlock; ++i) peer(i);
    auto end = Clock::now();
    total.ours += std::chrono::duration<double>(middle - start).count();
    total.peer += std::chrono::duration<double>(end - middle).count();
  }
  return total;
}

void report(const char* name, const Pair& p) {
  double ours = p.ours / kOps * 1e6, peer = p.peer / kOps * 1e6;
  std::printf("RESULT %s ours=%.1fus peer=%.1fus ratio=%.2f\n", name, ours, peer, peer / ours);
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

Ref<Dictionary> sampleDocument(int i) {
  auto d = std::make_shared<Dictionary>();
  d->Add("fundname", "Alpha Fund");
  d->Add("strategy", "Rates RV");
  d->Add("notional", 25000000.0 + i);
  d->Add("currency", "USD");
  d->Add("active", true);
  return d;
}

// A bare libcurl handle, reused: the peer of the HTTP transport.
class BareCurl {
 public:
  BareCurl() : handle_(curl_easy_init()) {
    headers_ = curl_slist_append(headers_, "Content-Type: application/json");
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &body_);
    curl_easy_setopt(handle_, CURLOPT_TCP_NODELAY, 1L);
  }
  ~BareCurl() {
    curl_easy_cleanup(handle_);
    curl_slist_free_all(headers_);
  }
  const std::string& get(const std::string& url) {
    body_.clear();
    curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_perform(handle_);
    return body_;
  }
  const std::string& put(const std::string& url, const std::string& body) {
    body_.clear();
    curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, "PUT");
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_perform(handle_);
    return body_;
  }

 private:
  CURL* handle_;
  curl_slist* headers_ = nullptr;
  std::string body_;
};

// Raw SQLite on the embedded store's file: the same row reads and writes, prepared once.
class RawSqlite {
 public:
  explicit RawSqlite(const std::string& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db_, 60000);
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    prepare(getDoc_, "SELECT seq, hash, body FROM documents WHERE db=?1 AND id=?2");
    prepare(getDb_, "SELECT 1 FROM databases WHERE name=?1");
    prepare(insert_, "INSERT INTO documents (seq, hash, body, db, id) VALUES (1,?1,?2,?3,?4)");
    prepare(begin_, "BEGIN IMMEDIATE");
    prepare(commit_, "COMMIT");
  }
  ~RawSqlite() {
    for (auto* s : {getDoc_, getDb_, insert_, begin_, commit_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  std::string get(const std::string& db, const std::string& id) {
    bindText(getDoc_, 1, db);
    bindText(getDoc_, 2, id);
    std::string out;
    if (sqlite3_step(getDoc_) == SQLITE_ROW) {
      out = std::to_string(sqlite3_column_int64(getDoc_, 0));
      out.append(reinterpret_cast<const char*>(sqlite3_column_text(getDoc_, 1)));
      out.append(reinterpret_cast<const char*>(sqlite3_column_text(getDoc_, 2)));
    }
    sqlite3_reset(getDoc_);
    return out;
  }
  void put(const std::string& db, const std::string& id, const std::string& body) {
    run(begin_);
    bindText(getDoc_, 1, db);
    bindText(getDoc_, 2, id);
    bool exists = sqlite3_step(getDoc_) == SQLITE_ROW;
    sqlite3_reset(getDoc_);
    bindText(getDb_, 1, db);
    sqlite3_step(getDb_);
    sqlite3_reset(getDb_);
    if (!exists) {
      static const std::string hash(32, 'a');
      bindText(insert_, 1, hash);
      bindText(insert_, 2, body);
      bindText(insert_, 3, db);
      bindText(insert_, 4, id);
      run(insert_);
    }
    run(commit_);
  }

 private:
  void prepare(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v2(db_, sql, -1, &s, nullptr); }
  static void bindText(sqlite3_stmt* s, int i, const std::string& t) {
    sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  }
  static void run(sqlite3_stmt* s) {
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *getDoc_ = nullptr, *getDb_ = nullptr, *insert_ = nullptr, *begin_ = nullptr,
               *commit_ = nullptr;
};

}  // namespace

int main() {
  clsCouchdb db;
  clsJson json;

  // HTTP: pouchdb-server in memory.
  test::PouchdbServer server;
  try {
    server.start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "store_bench: %s\n", e.what());
    return 1;
  }
  server.createDatabase("bench");
  const std::string base = server.base();
  registry::serverBase() = base;
  db.UpdateCouch(sampleDocument(0), base + "bench/doc");
  BareCurl curl;
  // The peer asks for the very address the client sends, cache-buster included.
  const std::string busted = base + "bench/doc?@NOW=12/21/26%2015:05:09";
  for (int i = 0; i < 200; ++i) db.CouchdbQuery(base + "bench/doc"), curl.get(busted);
  Pair get = alternate([&](int) { db.CouchdbQuery(base + "bench/doc"); },
                       [&](int) { curl.get(busted); });
  const std::string body = json.toString(Variant(sampleDocument(1)));
  Pair put = alternate(
      [&](int i) { db.UpdateCouch(sampleDocument(i), base + "bench/o" + std::to_string(i)); },
      [&](int i) { curl.put(base + "bench/p" + std::to_string(i), body); });
  server.stop();

  // Embedded: one store file in a temporary folder.
  char pattern[] = "/tmp/kvfin-store-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  CreateEmbeddedDatabase(folder, "bench");
  CreateEmbeddedDatabase(folder, "peer");
  const std::string file = "file:" + folder + "/";
  registry::serverBase() = file;
  db.UpdateCouch(sampleDocument(0), file + "bench/doc");
  RawSqlite raw(folder + "/" + kEmbeddedStoreFile);
  Pair embeddedGet = alternate([&](int) { db.CouchdbQuery(file + "bench/doc"); },
                               [&](int) { raw.get("bench", "doc"); });
  Pair embeddedPut = alternate(
      [&](int i) { db.UpdateCouch(sampleDocument(i), file + "bench/o" + std::to_string(i)); },
      [&](int i) { raw.put("peer", "p" + std::to_string(i), body); });
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  report("store_get_vs_libcurl", get);
  report("store_put_vs_libcurl", put);
  report("embedded_get_vs_sqlite", embeddedGet);
  report("embedded_put_vs_sqlite", embeddedPut);
  return 0;
}
