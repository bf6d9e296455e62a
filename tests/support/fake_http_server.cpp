/*
 * Accepts loopback connections on one thread and serves each of them on a thread of its own, which
 * cuts requests out of the byte stream, records them and sends the scripted answer. The script and
 * the record are shared between the test and these threads under one mutex. The waiting loops poll
 * in short slices, so that setting the stop flag is enough to end all threads.
 */
#include "fake_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace kvfin::test {

namespace {

// Waits up to 50 ms for fd to be readable.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // Also true on hang-up or error, so the caller's recv runs and reports the end of the
  // connection.
  return poll(&p, 1, 50) > 0;
}

std::string reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

// Binding with port 0 lets the kernel pick a free port, which getsockname then reads back. The
// thread starts last, when the socket is listening and port_ is set.
FakeHttpServer::FakeHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    throw std::runtime_error("the fake HTTP server cannot listen on loopback");
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { serve(); });
}

FakeHttpServer::~FakeHttpServer() {
  stop_ = true;
  // The acceptor goes first: it alone adds to handlers_, so the vector no longer changes while its
  // threads are joined.
  acceptor_.join();
  for (auto& t : handlers_) t.join();
  close(listener_);
}

std::string FakeHttpServer::base() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void FakeHttpServer::reply(int status, std::string body) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
  body_ = std::move(body);
}

std::vector<FakeHttpServer::Request> FakeHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void FakeHttpServer::serve() {
  while (!stop_) {
    if (!readable(listener_)) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted on the acceptor thread, so the numbers follow the order of acceptance.
    int connection = ++connections_;
    handlers_.emplace_back([this, fd, connection] { handle(fd, connection); });
  }
}

void FakeHttpServer::handle(int fd, int connection) {
  std::string pending;
  char buffer[4096];
  while (!stop_) {
    std::size_t head = pending.find("\r\n\r\n");
    if (head == std::string::npos) {
      if (!readable(fd)) continue;
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    Request request;
    std::string lines = pending.substr(0, head);
    std::size_t lineEnd = lines.find("\r\n");
    std::string first = lines.substr(0, lineEnd);
    request.method = first.substr(0, first.find(' '));
    request.target = first.substr(first.find(' ') + 1);
    // Cuts at the last space: "GET /db/a b HTTP/1.1" gives "/db/a b", so a stray space in the
    // target stays visible to the test.
    request.target = request.target.substr(0, request.target.rfind(' '));
    request.headers = lineEnd == std::string::npos ? "" : lines.substr(lineEnd + 2);
    std::size_t length = 0;
    for (std::size_t at = 0; at < request.headers.size();) {
      std::size_t end = request.headers.find("\r\n", at);
      std::string line = request.headers.substr(at, end - at);
      if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0)
        length = std::strtoul(line.c_str() + 15, nullptr, 10);
      if (end == std::string::npos) break;
      at = end + 2;
    }
    // The body starts 4 bytes after head, past the blank line: with head 60 and length 5, 69 bytes
    // are needed.
    while (pending.size() < head + 4 + length && !stop_) {
      if (!readable(fd)) continue;
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    request.body = pending.substr(head + 4, length);
    request.connection = connection;
    // Bytes beyond this request stay in pending and begin the next one on the same connection.
    pending.erase(0, head + 4 + length);
    std::string answer;
    {
      // Recorded before the answer is sent, so a client that has its reply will find its request
      // in requests().
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
      answer = "HTTP/1.1 " + std::to_string(status_) + " " + reasonOf(status_) +
               "\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body_.size()) + "\r\n\r\n" + body_;
    }
    // Once silent, a connection stays open and unanswered until shutdown, even if silent(false)
    // follows.
    if (silent_) {
      while (!stop_) usleep(20000);
      break;
    }
    // MSG_NOSIGNAL keeps a client that has already hung up from ending the test program with
    // SIGPIPE.
    send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  }
  close(fd);
}

}  // namespace kvfin::test
