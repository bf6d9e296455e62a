// A scripted HTTP server on a free loopback port, to see exactly what the HTTP transport puts
// on the wire (request line, headers, body, connections) and to play servers that answer with
// any status or never answer at all.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvfin::test {

class FakeHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;   // the request target as sent ("/db/doc?@NOW=...")
    std::string headers;  // the header lines as sent
    std::string body;
    int connection = 0;   // 1 for the first connection accepted, 2 for the next, ...
  };

  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  int port() const { return port_; }
  std::string base() const;  // "http://127.0.0.1:<port>/"

  // The answer to every following request (default: 200 and {"ok":true}).
  void reply(int status, std::string body);
  // While silent, requests are read and never answered.
  void silent(bool on) { silent_ = on; }

  std::vector<Request> requests() const;
  int connections() const { return connections_; }

 private:
  void serve();
  void handle(int fd, int connection);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_ = R"({"ok":true})";
  std::vector<Request> requests_;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

}  // namespace kvfin::test
