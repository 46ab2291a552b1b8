/*
 * Answers HTTP requests over plain sockets, so that a test can send bytes a proper server would
 * refuse to produce and see requests exactly as they arrived. One thread accepts a connection,
 * reads a request, stores its bytes, sends what the answerer returns and closes, so connections
 * are served one after another. The mutex guards the stored requests and the stop flag.
 * RecordingBackEnd uses the same loop with an answerer that routes through the operation table.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "tests/backend_server/BackEnd.h"

namespace OmbrelTest {

const std::string RawBackEnd::kNotHttp = "This is no HTTP answer at all.\n";
// The status line has a reason phrase but no code.
const std::string RawBackEnd::kBadStatusLine = "HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\n{}";
// Promises 100 bytes and carries 9, so the body ends early when the connection closes.
const std::string RawBackEnd::kShortBody =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"data\":[";
// "zz" is no hexadecimal chunk size, so decoding fails at the first chunk.
const std::string RawBackEnd::kBadChunks =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n";
const std::string RawBackEnd::kNothing;

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of a header in a request head, or none.
std::optional<std::string> HeaderValue(std::string_view head, std::string_view name) {
  // The search starts at the end of the request line. The head must keep the line break of its
  // last header, and of repeated headers the first wins.
  std::size_t pos = head.find("\r\n");
  while (pos != std::string_view::npos && pos + 2 < head.size()) {
    const std::size_t start = pos + 2;
    const std::size_t end = head.find("\r\n", start);
    const std::string_view line = head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const auto colon = line.find(':');
    if (colon != std::string_view::npos && Lower(line.substr(0, colon)) == Lower(name)) {
      std::string_view v = line.substr(colon + 1);
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      return std::string(v);
    }
    pos = end;
  }
  return std::nullopt;
}

// Reads more bytes into buffer; false at the end of the stream, an error or after the deadline.
bool ReadMore(int fd, std::string& buffer, std::chrono::steady_clock::time_point deadline) {
  // The time left is worked out anew for each call, so many small reads together still end at the
  // one deadline.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  if (left <= 0) return false;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char chunk[16384];
  const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<std::size_t>(n));
  return true;
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process. A send may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// True once buffer holds a whole chunked body starting at from.
bool ChunkedComplete(const std::string& buffer, std::size_t from) {
  // Traced for "5\r\nhello\r\n0\r\n\r\n": the first line ends at 1, so pos becomes 1 + 2 + 5 + 2 =
  // 10, where the size 0 is read. Its line ends at 11, and the 15 bytes reach 11 + 4, so the body
  // is complete.
  std::size_t pos = from;
  while (true) {
    const auto eol = buffer.find("\r\n", pos);
    if (eol == std::string::npos) return false;
    std::size_t size = 0;
    const auto [end, ec] = std::from_chars(buffer.data() + pos, buffer.data() + eol, size, 16);
    if (ec != std::errc() || end == buffer.data() + pos) return true;  // not chunked after all: take what came
    if (size == 0) return buffer.find("\r\n\r\n", eol) != std::string::npos || buffer.size() >= eol + 4;
    pos = eol + 2 + size + 2;
    // The chunk's data or its closing line break has not arrived yet.
    if (pos > buffer.size()) return false;
  }
}

}  // namespace

RawBackEnd::RawBackEnd(Answerer answer) : answer_(std::move(answer)) {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_ < 0) throw std::runtime_error("no socket");
  const int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  // The destructor does not run when a constructor throws, so the socket is closed here.
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) {
    ::close(listen_);
    throw std::runtime_error("the raw back end cannot listen on 127.0.0.1");
  }
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, because Serve uses the listening socket at once.
  thread_ = std::thread([this] { Serve(); });
}

RawBackEnd::RawBackEnd(std::string fixedAnswer)
    : RawBackEnd([answer = std::move(fixedAnswer)](const std::string&) { return answer; }) {}

RawBackEnd::~RawBackEnd() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The thread must be gone before the listening socket is closed under it. Serve sees the flag
  // after its poll of at most 20 ms, or once the current connection is done.
  thread_.join();
  ::close(listen_);
}

std::string RawBackEnd::BaseUrl(std::string_view basePath) const {
  std::string url = "http://127.0.0.1:" + std::to_string(port_);
  if (basePath.empty() || basePath.front() != '/') url += "/";
  url += basePath;
  if (url.back() != '/') url += "/";
  return url;
}

std::vector<std::string> RawBackEnd::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string RawBackEnd::LastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? std::string() : requests_.back();
}

void RawBackEnd::Serve() {
  while (true) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    pollfd p{listen_, POLLIN, 0};
    // The short timeout brings the loop back to the stop flag when no client connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Handle(fd);
    ::close(fd);
  }
}

void RawBackEnd::Handle(int fd) {
  // One deadline covers head and body. A request cut short by it, or by the client closing, is
  // still stored and answered.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string buffer;
  std::size_t headEnd;
  while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!ReadMore(fd, buffer, deadline)) break;
  if (headEnd != std::string::npos) {
    const std::string head = buffer.substr(0, headEnd + 2);
    const std::size_t bodyStart = headEnd + 4;
    // A client that sent this header may hold back its body until it sees the interim answer, so
    // it must go out before the body is read.
    if (auto expect = HeaderValue(head, "Expect"); expect && Lower(*expect) == "100-continue")
      SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    if (auto length = HeaderValue(head, "Content-Length")) {
      // A length that is no number is kept as sent; the checker reports it.
      std::size_t n = 0;
      std::from_chars(length->data(), length->data() + length->size(), n);
      // The cap of 64 MiB keeps an absurd length from overflowing the sum.
      const std::size_t want = bodyStart + std::min<std::size_t>(n, 64u << 20);
      while (buffer.size() < want)
        if (!ReadMore(fd, buffer, deadline)) break;
    } else if (auto te = HeaderValue(head, "Transfer-Encoding"); te && Lower(*te).find("chunked") != std::string::npos) {
      while (!ChunkedComplete(buffer, bodyStart))
        if (!ReadMore(fd, buffer, deadline)) break;
    }
  }
  {
    // Stored before the answer goes out, so a client that has its answer already finds the request
    // in Requests().
    std::lock_guard lock(mutex_);
    requests_.push_back(buffer);
  }
  // Closing a socket with unread input can reset the connection and lose the answer. So only the
  // sending side is shut first, and input is drained until 200 ms pass in silence or the client
  // closes.
  SendAll(fd, answer_(buffer));
  ::shutdown(fd, SHUT_WR);
  // Let the client read the answer before the socket goes away.
  std::string rest;
  while (ReadMore(fd, rest, std::chrono::steady_clock::now() + std::chrono::milliseconds(200))) rest.clear();
}

std::string CannedHttpAnswer(const std::string& request, std::string_view basePath) {
  const auto lineEnd = request.find("\r\n");
  const std::string line = request.substr(0, lineEnd);
  // If there is no first space, sp1 + 1 wraps to 0 and the second search finds nothing either; the
  // prepared 404 then stands.
  const auto sp1 = line.find(' ');
  const auto sp2 = line.find(' ', sp1 + 1);
  std::string status = "404 Not Found";
  std::string type = "text/plain";
  std::string body = "No route here.";
  if (sp1 != std::string::npos && sp2 != std::string::npos) {
    const std::string method = line.substr(0, sp1);
    std::string_view path = std::string_view(line).substr(sp1 + 1, sp2 - sp1 - 1);
    path = path.substr(0, path.find('?'));
    std::string base(basePath);
    if (base.empty() || base.front() != '/') base.insert(0, "/");
    if (base.back() != '/') base.push_back('/');
    if (path.substr(0, base.size()) == base) {
      path.remove_prefix(base.size());
      if (const Operation* op = Route(method, path)) {
        const Reply r = CannedReply(*op, op->success.front());
        status = std::to_string(r.status) + " Canned";
        type = r.contentType;
        body = r.body;
      }
    }
  }
  std::string out = "HTTP/1.1 " + status + "\r\n";
  if (!type.empty()) out += "Content-Type: " + type + "\r\n";
  // Serve closes after each answer, so the client is told not to reuse the connection.
  out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  return out;
}

RecordingBackEnd::RecordingBackEnd(std::string basePath)
    : RawBackEnd([basePath](const std::string& request) { return CannedHttpAnswer(request, basePath); }),
      basePath_(std::move(basePath)) {}

}  // namespace OmbrelTest
