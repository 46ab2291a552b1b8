/*
 * Each connection accepted on a free loopback port gets its own thread, which reads a request,
 * records it, asks the script for a reply and sends that in stages until either side ends. One
 * mutex guards the script, the record and the thread list, and the script itself runs outside it.
 * Tests read the record while the server is running. The destructor raises a stop flag that the
 * waiting loops poll, then joins the accept thread before the connection threads.
 */
#pragma once
// A recording HTTP/1.1 server on 127.0.0.1 over plain sockets: it keeps every request's bytes
// exactly as they arrived (cpp-httplib would normalise headers and decode the path) and answers
// each with a scripted reply, which can also stall, truncate or close.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rawhttp {

struct RawRequest {
  int connection = 0;  // numbered from 1 in accept order
  std::string head;    // request line and headers, up to and with the blank line
  std::string body;
  std::string RequestLine() const { return head.substr(0, head.find("\r\n")); }
  std::string Bytes() const { return head + body; }
};

// Serve plays the fields in order: `first`, `pause`, `then`, `close`. With `hang` set, the last
// three have no effect.
struct RawReply {
  std::string first;                   // sent at once
  std::chrono::milliseconds pause{0};  // then a wait (cut short when the server stops)
  std::string then;                    // then sent
  bool close = false;                  // the connection is closed after the reply
  bool hang = false;                   // after `first`, nothing more until the peer or the server ends

  static RawReply Send(std::string bytes) {
    RawReply r;
    r.first = std::move(bytes);
    return r;
  }
  // The && setters work on a temporary, so a chain such as Send("ab").Wait(300ms).Then("cd") moves
  // the strings along.
  RawReply Wait(std::chrono::milliseconds d) && {
    pause = d;
    return std::move(*this);
  }
  RawReply Then(std::string bytes) && {
    then = std::move(bytes);
    return std::move(*this);
  }
  RawReply Close() && {
    close = true;
    return std::move(*this);
  }
  RawReply Hang() && {
    hang = true;
    return std::move(*this);
  }
};

// `extraHeaders` is pasted in as it stands, so each header in it must bring its own CRLF. The
// length is counted from the body: Answer(200, "q") announces 1.
inline RawReply Answer(int status, std::string body, std::string extraHeaders = "Content-Type: application/json\r\n") {
  return RawReply::Send("HTTP/1.1 " + std::to_string(status) + " X\r\n" + extraHeaders +
                           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

class RawServer {
 public:
  using Script = std::function<RawReply(const RawRequest&)>;

  explicit RawServer(Script script = [](const RawRequest&) { return Answer(200, "{}"); })
      : _script(std::move(script)) {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The port was left at 0, so the kernel picks one at bind; reading the address back is how its
    // number is learnt.
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    ::listen(_listen, 512);
    // Started last, when the port is known and the socket listens.
    _acceptor = std::thread([this] { AcceptLoop(); });
  }

  ~RawServer() {
    // Set before the shutdown, so that when accept fails the loop sees the flag and returns
    // instead of trying again.
    _stop = true;
    ::shutdown(_listen, SHUT_RDWR);
    ::close(_listen);
    _acceptor.join();
    std::vector<std::thread> threads;
    {
      // The list is taken under the lock but joined outside it: a connection thread may still need
      // the mutex to record a request, and joining with it held would deadlock.
      std::lock_guard lock(_mutex);
      threads.swap(_threads);
    }
    for (auto& t : threads) t.join();
  }

  int Port() const { return _port; }
  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
  // Takes effect from the next request recorded; a request already being answered keeps the copy
  // it took.
  void SetScript(Script script) {
    std::lock_guard lock(_mutex);
    _script = std::move(script);
  }

  std::vector<RawRequest> Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  std::size_t Count() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
  }
  // Waits until `n` requests arrived; false after `limit`.
  bool WaitFor(std::size_t n, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const {
    // The count runs from the server's start and is tested before waiting, so requests that came
    // earlier satisfy it at once.
    std::unique_lock lock(_mutex);
    return _arrived.wait_for(lock, limit, [&] { return _requests.size() >= n; });
  }
  int Connections() const { return _connections.load(); }

 private:
  void AcceptLoop() {
    while (!_stop) {
      int fd = ::accept(_listen, nullptr, nullptr);
      if (fd < 0) {
        if (_stop) return;
        continue;
      }
      int id = ++_connections;
      std::lock_guard lock(_mutex);
      _threads.emplace_back([this, fd, id] { Serve(fd, id); });
    }
  }

  // Waits for readable data; false when the server stops first.
  bool Readable(int fd) const {
    // Polls in 10 ms steps so that a silent connection cannot hold up the destructor for long. A
    // peer that hangs up also counts as readable, and recv then reports the end.
    while (!_stop) {
      pollfd p{fd, POLLIN, 0};
      int r = ::poll(&p, 1, 10);
      if (r > 0) return true;
      if (r < 0) return false;
    }
    return false;
  }

  void Pause(std::chrono::milliseconds d) const {
    auto until = std::chrono::steady_clock::now() + d;
    while (!_stop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  static bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE could
      // end the whole test process. A partial send goes round the loop again.
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  void Serve(int fd, int id) {
    // Lives across requests: bytes read past the end of one request are the start of the next.
    std::string buffer;
    char chunk[16384];
    for (;;) {
      std::size_t end;
      while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!Readable(fd)) return Close(fd);
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return Close(fd);
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      RawRequest request;
      request.connection = id;
      request.head = buffer.substr(0, end + 4);
      buffer.erase(0, end + 4);
      // Stays 0 without a length header, which gives an empty body. The leading CRLF in the search
      // ties the name to the start of a line, and stoul skips the space and stops at the CR, so "
      // 7\r\n" gives 7.
      std::size_t length = 0;
      for (std::string_view name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
        auto at = request.head.find(name);
        if (at != std::string::npos) length = std::stoul(request.head.substr(at + name.size()));
      }
      while (buffer.size() < length) {
        if (!Readable(fd)) return Close(fd);
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return Close(fd);
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      request.body = buffer.substr(0, length);
      buffer.erase(0, length);
      Script script;
      {
        // Recorded before any byte of the reply goes out, so a client that has its response will
        // find its request in the record. Copying the script lets it run unlocked, so a slow one
        // does not block other connections.
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        script = _script;
      }
      _arrived.notify_all();
      RawReply reply = script(request);
      // An empty `first` succeeds without sending, which lets a script hold back even the status
      // line.
      if (!SendAll(fd, reply.first)) return Close(fd);
      if (reply.hang) {
        // Until the client gives up (its socket closes) or the server stops.
        while (Readable(fd)) {
          ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
          if (n <= 0) break;
        }
        return Close(fd);
      }
      if (reply.pause.count() > 0) Pause(reply.pause);
      if (!reply.then.empty() && !SendAll(fd, reply.then)) return Close(fd);
      if (reply.close) return Close(fd);
    }
  }

  static void Close(int fd) { ::close(fd); }

  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::atomic<int> _connections{0};
  Script _script;
  mutable std::mutex _mutex;
  mutable std::condition_variable _arrived;
  std::vector<RawRequest> _requests;
  std::vector<std::thread> _threads;
  std::thread _acceptor;
};

}  // namespace rawhttp
