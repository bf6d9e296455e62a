/*
 * Answers document reads and writes from an SQLite file in place of a server. locate() splits an
 * address into folder, database and key; the calling thread's EmbeddedTransport then picks its
 * StoreFile for that folder, and the StoreFile answers with a status and JSON text. Missing
 * documents, conflicts and malformed bodies come back as replies, while a store that can't be
 * opened or used raises kStoreUnavailable. The administrative functions at the end don't share the
 * transport's connections: each opens a short-lived StoreFile of its own.
 */
#include "core/embedded_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "core/document_key.h"
#include "core/error.h"
#include "core/registry.h"
#include "core/store_document.h"

namespace kvfin {

namespace {

// documents has no foreign key to databases, so put() checks that the database exists and
// dropDatabase() clears both tables itself.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS databases (name TEXT PRIMARY KEY) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS documents (db TEXT NOT NULL, id TEXT NOT NULL,"
    " seq INTEGER NOT NULL, hash TEXT NOT NULL, body TEXT NOT NULL,"
    " PRIMARY KEY (db, id)) WITHOUT ROWID;";

const std::string kMissingDatabase =
    R"({"error":"not_found","reason":"Database does not exist."})";
const std::string kMissingDocument = R"({"error":"not_found","reason":"missing"})";
const std::string kConflict = R"({"error":"conflict","reason":"Document update conflict."})";

std::string badRequest(std::string_view error, std::string_view reason) {
  return "{\"error\":" + store_document::Quote(error) +
         ",\"reason\":" + store_document::Quote(reason) + "}";
}

// Only text is lowered, so prefix has to be given in lower case: "FILE:/x" matches "file:", but a
// prefix "File:" would match nothing.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The path of a file: address, without its query, with doubled slashes made one.
std::string pathOf(std::string_view address) {
  std::string_view rest = address;
  if (startsWithNoCase(rest, "file:")) {
    rest.remove_prefix(5);
    if (rest.substr(0, 2) == "//") {
      rest.remove_prefix(2);
      if (startsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
      else if (!rest.empty() && rest.front() != '/')
        raise(kStoreBadAddress, "embedded store address \"" + std::string(address) +
                                    "\" names a host; write file:/folder/ or file:///folder/");
    }
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  for (char c : rest) {
    if (c == '/' && !path.empty() && path.back() == '/') continue;
    path.push_back(c);
  }
  return path;
}

std::string trimSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The texts are percent-decoded, so a slash in doc no longer tells whether it separated segments;
// docIsSegment keeps that answer from before the decoding.
struct Location {
  std::string folder;
  std::string db;
  std::string doc;
  bool docIsSegment = true;  // false when the key holds a raw "/"
};

// Uses the base address to find where the folder ends; failing that, takes the last two segments
// as database and key. With base "file:/srv/kv/", the address "file:/srv/kv/orders/a%2Fb" gives
// folder "/srv/kv", database "orders" and key "a/b". Under the base the key may be missing, and
// the address then names the database; elsewhere a path with fewer than two slashes raises
// kStoreBadAddress.
Location locate(std::string_view address) {
  std::string path = pathOf(address);
  Location where;
  std::string rest;
  // The base address rarely changes: its path is worked out once per thread and base.
  thread_local std::string lastBase, basePath;
  const std::string& base = registry::serverBase();
  if (base != lastBase) {
    basePath = startsWithNoCase(base, "file:") ? pathOf(base) : std::string();
    lastBase = base;
  }
  // The base has to end in a slash to count. Otherwise "/srv/kv" would also match "/srv/kvold/a/b"
  // and cut a folder name in two.
  if (!basePath.empty() && basePath.back() == '/' && path.compare(0, basePath.size(), basePath) == 0) {
    where.folder = trimSlashes(basePath);
    rest = path.substr(basePath.size());
  } else {
    // Both searches run on the still encoded path, so %2F in a key isn't taken for a separator.
    // For "/data/orders/a1" last is 12 and before is 5, which leaves folder "/data" and rest
    // "orders/a1".
    std::size_t last = path.rfind('/');
    std::size_t before = last == std::string::npos || last == 0 ? std::string::npos
                                                                : path.rfind('/', last - 1);
    if (before == std::string::npos)
      raise(kStoreBadAddress, "embedded store address \"" + std::string(address) +
                                  "\" has no folder, database and document");
    where.folder = before == 0 ? "/" : path.substr(0, before);
    rest = path.substr(before + 1);
  }
  std::size_t slash = rest.find('/');
  where.db = DecodeDocumentKey(rest.substr(0, slash));
  if (slash != std::string::npos) {
    std::string doc = rest.substr(slash + 1);
    where.docIsSegment = doc.find('/') == std::string::npos;
    where.doc = DecodeDocumentKey(doc);
  }
  where.folder = DecodeDocumentKey(where.folder);
  return where;
}

std::string storePath(const std::string& folder) {
  return (std::filesystem::path(folder) / kEmbeddedStoreFile).string();
}

// Milliseconds for SQLite's busy timeout: 1.5 seconds gives 1500. The cap of 2e6 seconds makes
// 2,000,000,000, which still fits a 32-bit int; zero, negative and non-finite settings fall back
// to 60000.
int busyMillis() {
  double seconds = storeSettings().requestTimeout;
  return seconds > 0 && std::isfinite(seconds) ? static_cast<int>(std::min(seconds, 2e6) * 1000)
                                               : 60000;
}

// One connection to one store file, with its prepared statements.
class StoreFile {
 public:
  // With create false the store must already exist, so a mistyped folder raises an error and
  // leaves no empty store behind. SQLITE_OPEN_NOMUTEX drops SQLite's own locking of the
  // connection, so one StoreFile must never be used by two threads at the same time.
  StoreFile(const std::string& folder, bool create) : folder_(folder), pid_(getpid()) {
    std::string path = storePath(folder);
    if (!create && !std::filesystem::exists(path))
      raise(kStoreUnavailable, "no embedded store in \"" + folder +
                                   "\" (create it with kvfin init, or CreateEmbeddedStore)");
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("cannot open");
    applyBusyTimeout();
    // synchronous belongs to the connection and is set on each open; WAL mode is recorded in the
    // database file, so setting it at creation is enough.
    exec("PRAGMA synchronous=FULL");
    if (create) {
      exec("PRAGMA journal_mode=WAL");
      exec(kSchema);
    }
  }
  ~StoreFile() {
    if (pid_ != getpid()) return;  // a forked child leaves its parent's connection alone
    for (sqlite3_stmt* s : {getDoc_, getDb_, countDocs_, insertDoc_, updateDoc_, addDb_})
      sqlite3_finalize(s);
    sqlite3_close_v2(db_);
  }
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  pid_t owner() const { return pid_; }

  // Reads the document first and asks about the database only on a miss, so a hit costs one query.
  // An address without a key answers with the database's name and document count; a key with a raw
  // slash gets 404.
  StoreReply get(const Location& at) {
    applyBusyTimeout();
    if (at.docIsSegment && !at.doc.empty()) {
      Statement doc(this, getDoc_, "SELECT seq, hash, body FROM documents WHERE db=?1 AND id=?2");
      doc.bind(1, at.db).bind(2, at.doc);
      if (doc.step()) {
        std::string_view body = doc.text(2);
        std::string out = "{\"_id\":" + store_document::Quote(at.doc) + ",\"_rev\":\"" +
                          std::to_string(doc.integer(0)) + "-";
        out.append(doc.text(1)).push_back('"');
        // The stored body holds neither _id nor _rev. {"x":1} is appended as ,"x":1} after those
        // two; an empty {} is two characters long and needs just the closing brace.
        if (body.size() > 2) out.append(",").append(body.substr(1));
        else out.push_back('}');
        return {200, std::move(out)};
      }
    }
    if (!databaseExists(at.db)) return {404, kMissingDatabase};
    if (!at.doc.empty() || !at.docIsSegment) return {404, kMissingDocument};
    Statement count(this, countDocs_, "SELECT count(*) FROM documents WHERE db=?1");
    count.bind(1, at.db).step();
    return {200, "{\"db_name\":" + store_document::Quote(at.db) +
                     ",\"doc_count\":" + std::to_string(count.integer(0)) + "}"};
  }

  // Checks the form of the request first, then compares revisions and writes within one
  // transaction. A malformed body therefore gets 400 even if the database doesn't exist. An early
  // return after the transaction has begun rolls it back through the destructor.
  StoreReply put(const Location& at, std::string_view text) {
    applyBusyTimeout();
    if (at.doc.empty() || !at.docIsSegment)
      return {400, badRequest("bad_request", "A document key must be one non-empty path segment.")};
    if (at.doc.front() == '_')
      return {400, badRequest("bad_request", "Only reserved document ids may start with underscore.")};
    std::vector<store_document::Member> members;
    std::string problem;
    if (!store_document::ScanObject(text, members, problem))
      return {400, badRequest("bad_request", problem)};
    std::string body = "{", givenRev;
    bool hasRev = false;
    for (const auto& m : members) {
      if (m.key == "_id") continue;
      if (m.key == "_rev") {
        hasRev = true;
        if (!store_document::DecodeString(m.value, givenRev) || !validRev(givenRev))
          return {400, badRequest("bad_request", "Invalid rev format")};
        continue;
      }
      if (!m.key.empty() && m.key.front() == '_')
        return {400, badRequest("doc_validation", "Bad special document member: " + m.key)};
      if (body.size() > 1) body.push_back(',');
      body.append(m.text);
    }
    body.push_back('}');

    // The order of declaration matters: the statements below are destroyed, and thus reset, before
    // the transaction, so they are no longer active when a rollback runs.
    Transaction transaction(this);
    Statement doc(this, getDoc_, "SELECT seq, hash, body FROM documents WHERE db=?1 AND id=?2");
    doc.bind(1, at.db).bind(2, at.doc);
    // 0 stands for no stored document; the first insert writes 1.
    long long seq = 0;
    std::string storedRev;
    if (doc.step()) {
      seq = doc.integer(0);
      storedRev = std::to_string(seq) + "-" + std::string(doc.text(1));
    } else if (!databaseExists(at.db)) {
      return {404, kMissingDatabase};
    }
    doc.reset();
    // A new document must come without _rev, an existing one with exactly the stored text. With
    // "2-ab" stored, a missing _rev, "1-cd" and "2-AB" are each answered with 409.
    if (seq == 0 ? hasRev : (!hasRev || givenRev != storedRev)) return {409, kConflict};
    std::string hash = store_document::RevisionHash(storedRev, body);
    // The two statements number their parameters alike, so one chain of binds serves both. hash
    // and body are declared before write because the bindings point at them without a copy.
    Statement write(this, seq == 0 ? insertDoc_ : updateDoc_,
                    seq == 0 ? "INSERT INTO documents (seq, hash, body, db, id) VALUES (?1,?2,?3,?4,?5)"
                             : "UPDATE documents SET seq=?1, hash=?2, body=?3 WHERE db=?4 AND id=?5");
    write.bind(1, seq + 1).bind(2, hash).bind(3, body).bind(4, at.db).bind(5, at.doc).step();
    transaction.commit();
    std::string rev = std::to_string(seq + 1) + "-" + hash;
    return {201, "{\"ok\":true,\"id\":" + store_document::Quote(at.doc) + ",\"rev\":\"" + rev + "\"}"};
  }

  bool addDatabase(const std::string& name) {
    Statement add(this, addDb_, "INSERT OR IGNORE INTO databases (name) VALUES (?1)");
    add.bind(1, name).step();
    return sqlite3_changes(db_) > 0;
  }

  bool dropDatabase(const std::string& name) {
    Transaction transaction(this);
    sqlite3_stmt* drop = nullptr;
    bool dropped = false;
    for (const char* sql : {"DELETE FROM documents WHERE db=?1", "DELETE FROM databases WHERE name=?1"}) {
      if (sqlite3_prepare_v2(db_, sql, -1, &drop, nullptr) != SQLITE_OK) fail("cannot drop");
      sqlite3_bind_text(drop, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      int rc = sqlite3_step(drop);
      sqlite3_finalize(drop);
      if (rc != SQLITE_DONE) fail("cannot drop");
      // Overwritten on each pass, so the result comes from the second statement: true when the
      // databases row was there, however many documents the first one deleted.
      dropped = sqlite3_changes(db_) > 0;
    }
    transaction.commit();
    return dropped;
  }

  std::vector<std::string> databases() {
    std::vector<std::string> names;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM databases ORDER BY name", -1, &list, nullptr) !=
        SQLITE_OK)
      fail("cannot list the databases");
    while (sqlite3_step(list) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    return names;
  }

 private:
  // A prepared statement of this connection, prepared on first use and reset after each use.
  class Statement {
   public:
    // slot is the StoreFile's own pointer: the first use fills it, later uses find it ready, and
    // ~StoreFile finalizes it. Two live Statements must not share a slot, for the second would
    // bind and step the same sqlite3_stmt.
    Statement(StoreFile* file, sqlite3_stmt*& slot, const char* sql) : file_(file) {
      if (!slot && sqlite3_prepare_v3(file->db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot,
                                      nullptr) != SQLITE_OK)
        file->fail("cannot prepare a statement");
      stmt_ = slot;
    }
    ~Statement() { reset(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& bind(int i, std::string_view text) {
      // SQLITE_STATIC leaves the bytes where they are, so text must stay alive and unchanged until
      // reset() clears the bindings.
      sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      return *this;
    }
    Statement& bind(int i, long long value) {
      sqlite3_bind_int64(stmt_, i, value);
      return *this;
    }
    // True for a row, false at the end. Any other result raises, including a lock still held when
    // the busy timeout runs out.
    bool step() {
      int rc = sqlite3_step(stmt_);
      if (rc == SQLITE_ROW) return true;
      if (rc != SQLITE_DONE) file_->fail("cannot read or write");
      return false;
    }
    long long integer(int column) { return sqlite3_column_int64(stmt_, column); }
    // The view ends with the next step or reset, so callers copy what they need before that. A
    // NULL column gives an empty view.
    std::string_view text(int column) {
      auto data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return {data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
    }
    void reset() {
      if (!stmt_) return;
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
      stmt_ = nullptr;
    }

   private:
    StoreFile* file_;
    sqlite3_stmt* stmt_ = nullptr;
  };

  // BEGIN IMMEDIATE: the write lock is taken before the revision is read, so no other writer
  // can slip between the check and the write. Rolled back unless committed.
  class Transaction {
   public:
    explicit Transaction(StoreFile* file) : file_(file) { file_->exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (!done_) sqlite3_exec(file_->db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
      // If COMMIT fails, exec raises with done_ still false, and the destructor rolls back.
      file_->exec("COMMIT");
      done_ = true;
    }

   private:
    StoreFile* file_;
    bool done_ = false;
  };

  // Digits, one dash, hexadecimal digits: "3-ab12" passes; "3", "-ab", "3-" and "3-a-b" don't.
  // This covers the form alone; put() decides whether the revision is current by comparing it with
  // the stored one.
  static bool validRev(const std::string& rev) {
    std::size_t dash = rev.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rev.size()) return false;
    for (std::size_t i = 0; i < rev.size(); ++i) {
      char c = rev[i];
      if (i < dash ? !std::isdigit(static_cast<unsigned char>(c))
                   : i > dash && !std::isxdigit(static_cast<unsigned char>(c)))
        return false;
    }
    return true;
  }

  // How long a request waits for another writer's lock: the request timeout of the settings.
  void applyBusyTimeout() {
    int millis = busyMillis();
    if (millis == busyMillis_) return;
    sqlite3_busy_timeout(db_, millis);
    busyMillis_ = millis;
  }

  bool databaseExists(const std::string& name) {
    Statement db(this, getDb_, "SELECT 1 FROM databases WHERE name=?1");
    return db.bind(1, name).step();
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot run a statement");
  }

  [[noreturn]] void fail(const char* what) {
    std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
    raise(kStoreUnavailable, "embedded store \"" + folder_ + "\": " + what + " (" + detail + ")");
  }

  std::string folder_;
  pid_t pid_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* getDoc_ = nullptr;
  sqlite3_stmt* getDb_ = nullptr;
  sqlite3_stmt* countDocs_ = nullptr;
  sqlite3_stmt* insertDoc_ = nullptr;
  sqlite3_stmt* updateDoc_ = nullptr;
  sqlite3_stmt* addDb_ = nullptr;
  int busyMillis_ = -1;
};

class EmbeddedTransport final : public StoreTransport {
 public:
  StoreReply get(std::string_view address) override {
    Location at = locate(address);
    return file(at.folder).get(at);
  }
  StoreReply put(std::string_view address, std::string_view body) override {
    Location at = locate(address);
    return file(at.folder).put(at, body);
  }

 private:
  // Keeps one connection per folder text, opened on first use. After a fork the child drops the
  // pointer without running the destructor and opens its own connection, since an SQLite
  // connection must not be carried across a fork.
  StoreFile& file(const std::string& folder) {
    auto& held = files_[folder];
    if (held && held->owner() != getpid()) static_cast<void>(held.release());  // inherited through fork: not ours
    if (!held) held = std::make_unique<StoreFile>(folder, false);
    return *held;
  }
  std::unordered_map<std::string, std::unique_ptr<StoreFile>> files_;
};

bool validDatabaseName(std::string_view name) {
  if (name.empty() || name.front() < 'a' || name.front() > 'z') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          std::string_view("_$()+-").find(c) != std::string_view::npos))
      return false;
  return true;
}

}  // namespace

// A plain path is returned undecoded, so a "%" in a folder name stays literal. After "file:" the
// whole path is taken as the folder: "file:/srv/my%20kv/" gives "/srv/my kv".
std::string EmbeddedFolderOf(std::string_view folderOrAddress) {
  if (!startsWithNoCase(folderOrAddress, "file:")) return std::string(folderOrAddress);
  return DecodeDocumentKey(trimSlashes(pathOf(folderOrAddress)));
}

void CreateEmbeddedStore(std::string_view folderOrAddress) {
  std::string folder = EmbeddedFolderOf(folderOrAddress);
  std::error_code ignored;
  // A folder that can't be made isn't reported here; opening the file in it then fails and raises.
  std::filesystem::create_directories(folder, ignored);
  StoreFile file(folder, true);
}

bool CreateEmbeddedDatabase(std::string_view folderOrAddress, std::string_view name) {
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  // Checked before anything is created, so a refused name leaves no folder or store on disk.
  if (!validDatabaseName(name))
    raise(kInvalidArgument, "\"" + std::string(name) + "\" is not a database name (a lower-case " +
                                "letter, then lower-case letters, digits and _$()+-)");
  std::string folder = EmbeddedFolderOf(folderOrAddress);
  CreateEmbeddedStore(folder);
  StoreFile file(folder, false);
  return file.addDatabase(std::string(name));
}

bool DropEmbeddedDatabase(std::string_view folderOrAddress, std::string_view name) {
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  StoreFile file(EmbeddedFolderOf(folderOrAddress), false);
  return file.dropDatabase(std::string(name));
}

std::vector<std::string> EmbeddedDatabases(std::string_view folderOrAddress) {
  StoreFile file(EmbeddedFolderOf(folderOrAddress), false);
  return file.databases();
}

// Gives each thread its own connections, as SQLITE_OPEN_NOMUTEX requires. The pointer must not be
// passed to another thread or kept past the end of this one.
StoreTransport* EmbeddedTransportForThisThread() {
  thread_local EmbeddedTransport transport;
  return &transport;
}

}  // namespace kvfin
