#pragma once
// The project's HTTP transport: libcurl on worker threads, completions handed to a
// caller-supplied dispatcher (the engine posts them to its main thread).
//
// Every request has a whole-transfer time-out and a connect time-out, a cap on the
// response body, TLS peer and host verification, and never follows redirects: a 3xx
// answer is returned as it is. Only absolute http and https URLs without a user name are
// accepted; the path goes out as written (no dot-segment removal). Nothing is sent that the
// request does not name: no Accept and no form content type of libcurl's own. Header values
// with a control character fail the request before anything is sent. Connections are kept
// for reuse only after safe requests (GET, HEAD); any other request, or one marked
// `freshConnection`, opens a connection of its own and closes it afterwards, so a dead
// kept-alive connection can never make libcurl send it twice.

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

// Why a URL cannot be sent (not absolute http or https, no host, a user name, a space or a
// control character); none when it can.
const char* UrlProblem(std::string_view url);

// ASCII comparison without case, as header names compare.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

struct Request {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  std::chrono::milliseconds timeout{30000};         // whole transfer
  std::chrono::milliseconds connectTimeout{10000};
  std::size_t maxResponseBytes = 32u * 1024u * 1024u;
  // A body produced while it goes out, in place of `body`: each call fills at most `size`
  // bytes of `buffer` and gives how many, 0 at the end. A throw ends the transfer with
  // Error::InvalidRequest and the thrown text. With `bodySize` the length is announced, else
  // the body goes out chunked.
  std::function<std::size_t(char* buffer, std::size_t size)> bodySource;
  std::optional<std::uint64_t> bodySize;
  // A safe method that still changes state on the server (a claim sent as GET): no reuse.
  bool freshConnection = false;
  // Runs once, on the transferring thread, when the final response's headers have arrived
  // (after any 1xx); returning false ends the transfer there without reading the body.
  std::function<bool(int status, const Headers& headers)> onHeaders;
};

struct Response {
  Error error = Error::None;
  std::string errorMessage;  // empty when error is None
  int status = 0;            // 0 when no answer arrived
  Headers headers;           // in arrival order, names as sent
  std::string body;
  bool bodySkipped = false;  // the onHeaders hook ended the transfer before the body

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
  // When set, the whole-transfer time-out of every request sent through this client.
  std::chrono::milliseconds requestTimeout{0};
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
  // The final response's headers have arrived.
  bool HeadersArrived() const { return _phase.load() == kHeaders; }
  // Cancels only while the response headers have not yet arrived; true when it took effect.
  bool CancelBeforeHeaders() {
    int expected = kWaiting;
    if (!_phase.compare_exchange_strong(expected, kCancelled)) return expected == kCancelled;
    _cancelled.store(true);
    return true;
  }

 private:
  friend struct TransferAccess;
  static constexpr int kWaiting = 0, kHeaders = 1, kCancelled = 2;
  std::atomic<std::uint64_t> _received{0};
  std::atomic<std::uint64_t> _expected{0};
  std::atomic<bool> _done{false};
  std::atomic<bool> _cancelled{false};
  std::atomic<int> _phase{kWaiting};
};

// Percent-encodes every byte outside the unreserved set (A-Z a-z 0-9 - . _ ~) and `alsoKept`,
// upper-case hex.
std::string PercentEncode(std::string_view text, std::string_view alsoKept = {});

// One blocking request on the calling thread. `transfer` may be null.
Response Perform(const Request& request, const ClientOptions& options, Transfer* transfer);

class HttpClient {
 public:
  explicit HttpClient(ClientOptions options = {});
  // Cancels what is queued or running and joins the workers; every request sent still gets
  // its completion, as Error::Cancelled unless it had already finished.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request; `onComplete` runs once through the dispatcher, also on errors,
  // on Cancel() and when the client is destroyed first.
  std::shared_ptr<Transfer> Send(Request request, Completion onComplete);

  // Blocking form with this client's options.
  Response Fetch(const Request& request) const;

  // Performs a sent request that no worker has taken yet on the calling thread (with that
  // thread's own kept connections) and delivers its completion as a worker would; false when
  // a worker has it already. A caller about to block on the answer saves two thread wake-ups.
  bool RunHere(const Transfer& transfer);

  const ClientOptions& Options() const { return _options; }

 private:
  struct Job {
    Request request;
    Completion onComplete;
    std::shared_ptr<Transfer> transfer;
  };
  void WorkerLoop();
  void Deliver(Job& job, Response response);
  void Run(Job& job, void* curl);  // performs on `curl` (none: fails), then delivers

  ClientOptions _options;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _queue;
  std::vector<std::shared_ptr<Transfer>> _running;
  bool _stopping = false;
  int _helpers = 0;  // RunHere calls in progress; the destructor waits for them
  std::condition_variable _helpersDone;
  std::vector<std::thread> _workers;
};

}  // namespace engine::http
