/*
 * Runs pouchdb-server as a child process for the tests and talks to it over plain sockets.
 * Starting checks the installation, forks node in a process group of its own and polls the server
 * over HTTP until it answers; stopping ends the whole group. Databases are created and dropped
 * with single raw requests to the port chosen at the start. The shared instance is started on
 * first use and serves the rest of the test program.
 */
#include "pouchdb_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kvfin::test {

namespace {

namespace fs = std::filesystem;

std::string sourceDir() {
#ifdef KVFIN_SOURCE_DIR
  return KVFIN_SOURCE_DIR;
#else
  // Without the macro, three steps up from tests/support/pouchdb_server.cpp give the source root.
  return fs::path(__FILE__).parent_path().parent_path().parent_path().string();
#endif
}

std::string serverScript() {
  return sourceDir() + "/tests/node_modules/pouchdb-server/bin/pouchdb-server";
}

// The small script that starts the installed pouchdb-server with the tests' settings.
std::string launcher() { return sourceDir() + "/tests/support/pouchdb_launch.js"; }

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Returns a connected socket that the caller must close, or -1. The timeout is split into whole
// seconds and microseconds, so 2.5 becomes 2 s and 500000 us; it limits each send and receive, not
// the exchange as a whole.
int connectLoopback(int port, double timeoutSeconds) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{static_cast<time_t>(timeoutSeconds),
             static_cast<suseconds_t>((timeoutSeconds - static_cast<long>(timeoutSeconds)) * 1e6)};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Keeps the last 2000 characters, where the reason for a failed start is most likely to be; a log
// that cannot be opened gives an empty text.
std::string tail(const std::string& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

// Sends one request on a new connection. Failures do not throw: without a connection or an HTTP
// answer the caller gets the reply as default-constructed, and so has to check the status.
RawReply RawHttp(int port, std::string_view method, std::string_view path, std::string_view body,
                 double timeoutSeconds) {
  RawReply reply;
  int fd = connectLoopback(port, timeoutSeconds);
  if (fd < 0) return reply;
  std::string request = std::string(method) + " " + std::string(path) +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                        "Content-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  // send may take only part of the data, so the loop goes on from what has been sent.
  for (std::size_t sent = 0; sent < request.size();) {
    ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[4096];
  // "Connection: close" makes the server's hang-up mark the end of the answer, so neither
  // Content-Length nor chunk sizes are interpreted here.
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
  close(fd);
  if (answer.compare(0, 5, "HTTP/") != 0) return reply;
  // In "HTTP/1.1 201 Created" the number after the first space is 201; atoi stops at the next
  // space.
  reply.status = std::atoi(answer.c_str() + answer.find(' ') + 1);
  std::size_t head = answer.find("\r\n\r\n");
  if (head != std::string::npos) reply.body = answer.substr(head + 4);
  return reply;
}

// The port is free again once the socket is closed, so another process can take it before the
// caller does. Starting with any port therefore picks a new one for each attempt.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t length = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    throw std::runtime_error("no free loopback port");
  close(fd);
  return ntohs(addr.sin_port);
}

PouchdbServer::~PouchdbServer() {
  stop();
  if (!workDir_.empty()) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(workDir_, ignored);
  }
}

void PouchdbServer::start(int port) {
  if (running()) return;
  const std::string script = serverScript();
  if (!fs::exists(script))
    throw std::runtime_error("pouchdb-server is not installed (" + script +
                             " is missing): run `npm ci --prefix tests` in the source tree");
  if (!onPath("node"))
    throw std::runtime_error("node is not on PATH: install Node.js to run the store tests");
  if (workDir_.empty()) {
    char pattern[] = "/tmp/kvfin-pouchdb-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for pouchdb-server");
    workDir_ = pattern;
    // The server's configuration file: no request log, which only costs time in tests.
    std::ofstream(workDir_ + "/config.json") << R"({"log":{"level":"none"}})";
  }
  const bool anyPort = port == 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = anyPort ? FreeLoopbackPort() : port;
    const std::string portText = std::to_string(port_);
    const std::string log = workDir_ + "/server.log";
    std::vector<std::string> args = {"node", launcher(), "--in-memory", "--port", portText,
                                     "--host", "127.0.0.1", "--no-stdout-logs"};
    // argv points into the strings of args, which must stay unchanged until exec. Both are built
    // before the fork because allocating memory in the child is not async-signal-safe.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot start pouchdb-server: fork failed");
    if (child == 0) {
      // Only async-signal-safe calls from here to exec.
      setpgid(0, 0);
      // Linux kills the server when the thread that forked it ends, so no server outlives a
      // crashed test program. If the parent died before this call no signal would come; the
      // comparison of getppid below catches that case.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      if (chdir(workDir_.c_str()) != 0) _exit(127);
      int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      execvp("node", argv.data());
      _exit(127);
    }
    // Set in the parent as well as in the child, since either may run first; the group must exist
    // before stop signals it.
    setpgid(child, child);
    pid_ = child;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // A child that has exited, for example because its port was taken, is reaped here, which
      // ends the wait early. With pid_ at -1 the later stop does nothing.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      if (RawHttp(port_, "GET", "/", {}, 2).status == 200) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string output = tail(log);
    stop();
    // A port given by the caller gets one attempt, a port chosen here up to three; the error
    // carries the end of the server's log.
    if (!anyPort || attempt == 2)
      throw std::runtime_error("pouchdb-server did not come up on port " + portText + ": " +
                               output);
  }
}

void PouchdbServer::stop() {
  if (pid_ <= 0) return;
  // The negative number addresses the whole process group, including processes node has started.
  kill(-pid_, SIGTERM);
  // Wait for the leader without reaping it, so that its group id cannot be reused before the
  // rest of the group is killed.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  siginfo_t info{};
  // With WNOHANG, waitid returns 0 and leaves si_pid at 0 while the leader is still running, so
  // the loop ends on its exit or after 3 seconds.
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(-pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string PouchdbServer::base() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void PouchdbServer::createDatabase(std::string_view name) {
  RawReply reply = RawHttp(port_, "PUT", "/" + std::string(name));
  if (reply.status != 201 && reply.status != 202)
    throw std::runtime_error("pouchdb-server refused to create " + std::string(name) + ": " +
                             std::to_string(reply.status) + " " + reply.body);
}

void PouchdbServer::recreateDatabase(std::string_view name) {
  // The result is ignored, as the database may not exist yet; if an old one remained, the creation
  // that follows would be refused and throw.
  RawHttp(port_, "DELETE", "/" + std::string(name));
  createDatabase(name);
}

PouchdbServer& SharedPouchdbServer() {
  // Built once and destroyed at normal program exit, which stops the server. start returns at once
  // while it is running.
  static PouchdbServer server;
  server.start();
  return server;
}

}  // namespace kvfin::test
