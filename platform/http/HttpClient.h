#pragma once
// The project's HTTP transport: libcurl on worker threads, completions handed to a
// caller-supplied dispatcher (the engine posts them to its main thread).
//
// Every request has a whole-transfer time-out and a connect time-out, a cap on the
// response body, TLS peer and host verification, and never follows redirects: a 3xx
// answer is returned as it is. Only http and https URLs are accepted.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine::http {

using Header = std::pair<std::string, std::string>;
using Headers = std::vector<Header>;

enum class Error {
  None,
  InvalidRequest,  // bad URL, scheme other than http/https, bad method or header
  Connect,         // name resolution or TCP connection failed
  Timeout,
  TooLarge,        // the response body exceeded the request's cap
  Tls,             // handshake or certificate verification failed
  Cancelled,
  Network,         // any other transport failure
};

const char* ToString(Error error);

struct Request {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  std::chrono::milliseconds timeout{30000};         // whole transfer
  std::chrono::milliseconds connectTimeout{10000};
  std::size_t maxResponseBytes = 32u * 1024u * 1024u;
};

struct Response {
  Error error = Error::None;
  std::string errorMessage;  // empty when error is None
  int status = 0;            // 0 when no answer arrived
  Headers headers;           // in arrival order, names as sent
  std::string body;

  // No transport error and a 2xx status.
  bool Succeeded() const { return error == Error::None && status >= 200 && status < 300; }
  // First header of that name, compared without case.
  std::optional<std::string> Header(std::string_view name) const;
};

// Runs a completion somewhere; the engine passes one that posts to its frame loop.
using Dispatcher = std::function<void(std::function<void()>)>;
using Completion = std::function<void(Response)>;

struct ClientOptions {
  std::size_t workers = 2;
  Dispatcher dispatcher;   // empty: completions run on the worker thread
  Headers defaultHeaders;  // sent before each request's own headers
  std::string caFile;      // extra CA bundle in PEM; empty: the system's store
};

// Progress and cancellation of one request; safe to use from any thread.
class Transfer {
 public:
  std::uint64_t BytesReceived() const { return _received.load(); }
  // From Content-Length; 0 while unknown.
  std::uint64_t BytesExpected() const { return _expected.load(); }
  // The response is complete (its completion may still be on its way).
  bool IsDone() const { return _done.load(); }
  void Cancel() { _cancelled.store(true); }
  bool IsCancelled() const { return _cancelled.load(); }

 private:
  friend struct TransferAccess;
  std::atomic<std::uint64_t> _received{0};
  std::atomic<std::uint64_t> _expected{0};
  std::atomic<bool> _done{false};
  std::atomic<bool> _cancelled{false};
};

// Percent-encodes every byte outside the unreserved set (A-Z a-z 0-9 - . _ ~), upper-case hex.
std::string PercentEncode(std::string_view text);

// One blocking request on the calling thread. `transfer` may be null.
Response Perform(const Request& request, const ClientOptions& options, Transfer* transfer);

class HttpClient {
 public:
  explicit HttpClient(ClientOptions options = {});
  // Cancels what is queued or running and joins the workers; completions of those
  // requests are not called.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request; `onComplete` runs once through the dispatcher, also on errors
  // and on Cancel().
  std::shared_ptr<Transfer> Send(Request request, Completion onComplete);

  // Blocking form with this client's options.
  Response Fetch(const Request& request) const;

  const ClientOptions& Options() const { return _options; }

 private:
  struct Job {
    Request request;
    Completion onComplete;
    std::shared_ptr<Transfer> transfer;
  };
  void WorkerLoop();

  ClientOptions _options;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _queue;
  std::vector<std::shared_ptr<Transfer>> _running;
  bool _stopping = false;
  std::vector<std::thread> _workers;
};

}  // namespace engine::http
