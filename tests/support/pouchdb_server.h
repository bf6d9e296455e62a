// The CouchDB-compatible server the store tests and benchmarks run against: pouchdb-server
// from tests/node_modules (installed by `npm ci --prefix tests`), started by node from PATH,
// in memory, on a free loopback port, in a process group of its own that is stopped with the
// object and killed by the kernel if the test process dies first. Free of GoogleTest, so that
// benchmarks can use it too.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace kvfin::test {

struct RawReply {
  int status = 0;  // 0: no connection could be made
  std::string body;
};

// One HTTP/1.1 request to 127.0.0.1:port over a fresh connection, for set-up and probes.
RawReply RawHttp(int port, std::string_view method, std::string_view path,
                 std::string_view body = {}, double timeoutSeconds = 10);

// A loopback port nobody listens on at the moment of the call.
int FreeLoopbackPort();

class PouchdbServer {
 public:
  PouchdbServer() = default;
  ~PouchdbServer();
  PouchdbServer(const PouchdbServer&) = delete;
  PouchdbServer& operator=(const PouchdbServer&) = delete;

  // Starts the server (on port, or on a free one when 0) and waits until it answers. Throws
  // std::runtime_error saying what to do when node or pouchdb-server is missing or the
  // server does not come up. Call it from the thread that lives longest (the main thread):
  // the server is killed when the starting thread ends.
  void start(int port = 0);
  // Stops the whole process group and waits for it; an in-memory server forgets everything.
  void stop();
  bool running() const { return pid_ > 0; }

  int port() const { return port_; }
  // "http://127.0.0.1:<port>/"
  std::string base() const;

  // Creates a database; throws when the server refuses. recreateDatabase deletes it first.
  void createDatabase(std::string_view name);
  void recreateDatabase(std::string_view name);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string workDir_;
};

// The server one test program shares between its tests: started on first use, stopped when
// the program ends.
PouchdbServer& SharedPouchdbServer();

}  // namespace kvfin::test
