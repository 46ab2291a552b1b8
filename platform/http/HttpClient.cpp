/*
 * Turns a Request into one blocking libcurl transfer and its outcome into a Response, either
 * directly through Perform or from a queue served by worker threads. PerformOn does the transfer:
 * it checks the request, sets up the handle and lets the callbacks fill a Sink, whose flags later
 * explain why libcurl stopped. HttpClient moves each Job from the queue to the running list under
 * its mutex, and transfers and completions run with that mutex released. A Transfer is the channel
 * to other threads: callbacks write progress into its atomics and read its cancel flag.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace engine::http {

// Gives the callbacks below write access to Transfer's private atomics, so that holders of a
// Transfer can only read progress or cancel.
struct TransferAccess {
  static void Received(Transfer& t, std::uint64_t n) { t._received.store(n); }
  static void Expected(Transfer& t, std::uint64_t n) { t._expected.store(n); }
  static void Done(Transfer& t) { t._done.store(true); }
  // False when the transfer was cancelled before its headers.
  static bool Headers(Transfer& t) {
    int expected = Transfer::kWaiting;
    // On failure the exchange loads the current phase into `expected`. Headers already marked
    // still counts as success; only kCancelled gives false. The same atomic decides
    // CancelBeforeHeaders, so exactly one side wins.
    return t._phase.compare_exchange_strong(expected, Transfer::kHeaders) || expected == Transfer::kHeaders;
  }
};

namespace {

void GlobalInit() {
  // curl_global_init must finish before handles are used on several threads; call_once also makes
  // late callers wait for it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); }

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  // Unsigned, because std::isalnum is undefined for negative values other than EOF.
  for (unsigned char c : s) {
    if (std::isalnum(c)) continue;
    if (std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
      return false;
  }
  return true;
}

bool HasControl(std::string_view s) {
  // Tab counts as a control character here. A CR or LF let through would end the header line
  // early.
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

const char* UrlProblem(std::string_view url) {
  if (url.empty()) return "empty URL";
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }))
    return "URL holds a space or a control character";
  std::string_view rest;
  if (StartsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else if (StartsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else
    return "URL without an http or https scheme";
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return "URL with a user name";
  if (authority.empty() || authority.front() == ':') return "URL without a host";
  return nullptr;
}

namespace {

bool HasHeader(const Headers& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const Header& h) { return EqualsNoCase(h.first, name); });
}

// State of one transfer, shared by the callbacks through their user pointer. It lives on
// PerformOn's stack and points at the request and response there. libcurl reports a callback's
// refusal only as a general code, so the flags keep the actual reason.
struct Sink {
  Response* response;
  Transfer* transfer;
  std::size_t cap;
  const Request* request;
  int status = 0;  // of the status line being read
  bool tooLarge = false;
  bool headersDone = false;
  bool skipBody = false;
  bool cancelledAtHeaders = false;
  std::optional<std::string> sourceError;  // why the body source stopped the transfer
};

std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  try {
    return sink->request->bodySource(buffer, size * count);
  } catch (const std::exception& e) {
    sink->sourceError = e.what();
  } catch (...) {
    sink->sourceError = "the body source failed";
  }
  return CURL_READFUNC_ABORT;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  if (sink->skipBody) return 0;
  // Tested before appending, so the body never exceeds the cap but may equal it: with a cap of 10
  // and 8 bytes held, 2 more are kept and 3 more end the transfer.
  if (sink->response->body.size() + n > sink->cap) {
    sink->tooLarge = true;
    return 0;  // aborts with CURLE_WRITE_ERROR
  }
  sink->response->body.append(data, n);
  return n;
}

// libcurl calls this once per complete header line, including status lines and the empty line that
// closes a block. Returning fewer bytes than given makes the transfer fail with CURLE_WRITE_ERROR.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.rfind("HTTP/", 0) == 0) {
    sink->response->headers.clear();  // a fresh status line (after 100 Continue)
    auto space = line.find(' ');
    sink->status = 0;
    // Reads the digits after the first space: "HTTP/1.1 204 No Content" goes 2, 20, 204. Without a
    // space the loop does not run and the status stays 0.
    for (std::size_t i = space == std::string_view::npos ? line.size() : space + 1;
         i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
      sink->status = sink->status * 10 + (line[i] - '0');
    return n;
  }
  if (line.empty()) {
    // The end of a header block; an informational answer is followed by another one.
    if (sink->headersDone || (sink->status >= 100 && sink->status < 200)) return n;
    // Set before the hook is called, so a later empty line cannot run it a second time.
    sink->headersDone = true;
    // Claims the header phase before the hook sees anything: either CancelBeforeHeaders already
    // won and the transfer stops here, or from now on it returns false.
    if (sink->transfer != nullptr && !TransferAccess::Headers(*sink->transfer)) {
      sink->cancelledAtHeaders = true;
      return 0;
    }
    if (sink->request->onHeaders && !sink->request->onHeaders(sink->status, sink->response->headers)) {
      sink->skipBody = true;
      return 0;
    }
    return n;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view name = line.substr(0, colon);
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  sink->response->headers.emplace_back(std::string(name), std::string(value));
  if (sink->transfer != nullptr && EqualsNoCase(name, "Content-Length")) {
    // Only a value made entirely of digits is published; an empty one or "12a" leaves the expected
    // size as it was. It feeds progress only, not the cap.
    std::uint64_t v = 0;
    bool ok = !value.empty();
    for (char c : value) {
      if (c < '0' || c > '9') { ok = false; break; }
      v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (ok) TransferAccess::Expected(*sink->transfer, v);
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* sink = static_cast<Sink*>(user);
  if (sink->transfer == nullptr) return 0;
  TransferAccess::Received(*sink->transfer, static_cast<std::uint64_t>(dlnow < 0 ? 0 : dlnow));
  // Nonzero makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Classify maps to Cancelled.
  // Cancel therefore takes effect at libcurl's next progress call, not at once.
  return sink->transfer->IsCancelled() ? 1 : 0;
}

Error Classify(CURLcode code, const Sink& sink) {
  // Must come before the switch: OnBody's refusal arrives as CURLE_WRITE_ERROR, which the default
  // case would call a network error.
  if (sink.tooLarge) return Error::TooLarge;
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return Error::InvalidRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return Error::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return Error::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
      return Error::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return Error::Cancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return Error::Tls;
    default:
      return Error::Network;
  }
}

Response Fail(Error error, std::string message) {
  Response r;
  r.error = error;
  r.errorMessage = std::move(message);
  return r;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds A-Z only, independent of the locale; bytes outside ASCII must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const char* ToString(Error error) {
  switch (error) {
    case Error::None: return "none";
    case Error::InvalidRequest: return "invalid request";
    case Error::Connect: return "connection failed";
    case Error::Timeout: return "timed out";
    case Error::TooLarge: return "response too large";
    case Error::Tls: return "TLS failure";
    case Error::Cancelled: return "cancelled";
    case Error::Network: return "network error";
  }
  return "unknown";
}

std::optional<std::string> Response::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (EqualsNoCase(k, name)) return v;
  return std::nullopt;
}

namespace {

// The match is case-sensitive: "get" is not safe, so it gets its own connection and is sent as a
// custom method.
bool IsSafeMethod(std::string_view method) { return method == "GET" || method == "HEAD"; }

// One request on `curl`, which keeps its connections between calls; reset before use.
Response PerformOn(CURL* curl, const Request& request, const ClientOptions& options, Transfer* transfer) {
  // Each return below goes through this, so IsDone becomes true on failures too, and before the
  // caller delivers the completion.
  auto finish = [transfer](Response r) {
    if (transfer != nullptr) TransferAccess::Done(*transfer);
    return r;
  };
  if (transfer != nullptr && transfer->IsCancelled()) return finish(Fail(Error::Cancelled, "cancelled"));
  if (!IsToken(request.method)) return finish(Fail(Error::InvalidRequest, "invalid method"));
  if (const char* problem = UrlProblem(request.url)) return finish(Fail(Error::InvalidRequest, problem));

  curl_slist* headerList = nullptr;
  auto addHeader = [&headerList](const Header& h) {
    if (!IsToken(h.first) || HasControl(h.second)) return false;
    // libcurl reads "Name:" as an order to drop that header; "Name;" is its form for sending one
    // with an empty value.
    std::string line = h.second.empty() ? h.first + ";" : h.first + ": " + h.second;
    headerList = curl_slist_append(headerList, line.c_str());
    return true;
  };
  // Defaults come first and nothing is merged: a name present in both lists is added twice.
  for (const auto* list : {&options.defaultHeaders, &request.headers})
    for (const auto& h : *list)
      if (!addHeader(h)) {
        curl_slist_free_all(headerList);
        return finish(Fail(Error::InvalidRequest, "invalid header " + h.first));
      }
  // No "Expect: 100-continue" round trip for bodies, and none of libcurl's default headers
  // that the request does not name.
  headerList = curl_slist_append(headerList, "Expect:");
  // Without a known size the body has no Content-Length, so chunks have to mark its end.
  if (request.bodySource && !request.bodySize) headerList = curl_slist_append(headerList, "Transfer-Encoding: chunked");
  if (!HasHeader(options.defaultHeaders, "Accept") && !HasHeader(request.headers, "Accept"))
    headerList = curl_slist_append(headerList, "Accept:");
  if (!HasHeader(options.defaultHeaders, "Content-Type") && !HasHeader(request.headers, "Content-Type"))
    headerList = curl_slist_append(headerList, "Content-Type:");

  Response response;
  Sink sink{&response, transfer, request.maxResponseBytes, &request, 0, false, false, false, false, std::nullopt};
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  // Clears the options of the previous request but keeps the handle's live connections, which is
  // what makes reuse possible.
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for time-outs, which does not work with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  // A positive client-wide time-out overrides the request's own.
  auto timeout = options.requestTimeout.count() > 0 ? options.requestTimeout : request.timeout;
  // At least 1 ms, because libcurl takes 0 as no limit here, and as its built-in default for the
  // connect time-out below.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, timeout.count())));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max<long long>(1, request.connectTimeout.count())));
  // libcurl refuses an announced length beyond this before the head hook runs; with a hook the
  // body may yet be skipped, so only OnBody's count of what is read holds the cap.
  if (!request.onHeaders)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  // Progress is off by default; without this OnProgress would not run and Cancel would go
  // unnoticed during a transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  if (request.freshConnection || !IsSafeMethod(request.method)) {
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  }

  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    // Tells libcurl to expect no body. Sending HEAD as a mere custom method would leave it waiting
    // for the announced length.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    // Changes only the method word; whether a body goes out is decided by the options below. A
    // DELETE with an empty body sets none of them, while an empty PUT or PATCH still announces
    // length 0.
    if (request.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.bodySource) {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_READFUNCTION, &OnRead);
      curl_easy_setopt(curl, CURLOPT_READDATA, &sink);
      curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                       request.bodySize ? static_cast<curl_off_t>(*request.bodySize) : curl_off_t{-1});
    } else if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
      // The explicit size lets the body hold zero bytes. libcurl does not copy the data given as
      // POSTFIELDS, so `request` must stay unchanged until the transfer returns.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    }
  }

  CURLcode code = curl_easy_perform(curl);
  // Nothing of this request may outlive it in the handle.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  // The buffer is on this stack frame while the handle lives on, so the pointer has to go before
  // returning. The header list is likewise detached before it is freed.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_slist_free_all(headerList);

  // A body declined by the onHeaders hook is a success that libcurl reports as a write error, so
  // it is picked out before the general failure path. Error stays None and the headers are kept.
  if (code == CURLE_WRITE_ERROR && sink.skipBody) {
    response.status = sink.status;
    response.bodySkipped = true;
    response.body.clear();
    return finish(std::move(response));
  }
  if (code != CURLE_OK) {
    // A failure is a failure even after a success status: no status or headers go with it.
    if (sink.sourceError) return finish(Fail(Error::InvalidRequest, *sink.sourceError));
    // A cancellation found in OnHeader surfaces as a write error, so the flag has to override the
    // code.
    Error error = sink.cancelledAtHeaders ? Error::Cancelled : Classify(code, sink);
    std::string message = error == Error::TooLarge
                              ? "response larger than " + std::to_string(request.maxResponseBytes) + " bytes"
                          : error == Error::Cancelled ? std::string("cancelled")
                          : (errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code));
    return finish(Fail(error, std::move(message)));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  // Sets the final count, as the last progress call may have come before the last bytes.
  if (transfer != nullptr) TransferAccess::Received(*transfer, response.body.size());
  return finish(std::move(response));
}

// Owns one libcurl handle. Creation can fail and leave `curl` null, so users test it before
// performing.
struct EasyHandle {
  CURL* curl = curl_easy_init();
  ~EasyHandle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

}  // namespace

Response Perform(const Request& request, const ClientOptions& options, Transfer* transfer) {
  GlobalInit();
  // A handle for this call alone: its connections close when it goes out of scope.
  EasyHandle handle;
  if (handle.curl == nullptr) {
    if (transfer != nullptr) TransferAccess::Done(*transfer);
    return Fail(Error::Network, "cannot create transfer");
  }
  return PerformOn(handle.curl, request, options, transfer);
}

HttpClient::HttpClient(ClientOptions options) : _options(std::move(options)) {
  GlobalInit();
  // Zero workers would leave the queue without a thread to serve it, so at least one is started.
  std::size_t n = std::max<std::size_t>(1, _options.workers);
  for (std::size_t i = 0; i < n; ++i) _workers.emplace_back([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
  std::deque<Job> left;
  {
    // Stopping, cancelling and emptying the queue happen under one lock. Jobs change lists under
    // the same lock, so each one is either in `_running` and cancelled here or in `left` and
    // answered below.
    std::lock_guard lock(_mutex);
    _stopping = true;
    for (auto& t : _running) t->Cancel();
    std::swap(left, _queue);
  }
  _wake.notify_all();
  for (auto& w : _workers) w.join();
  {
    // Threads inside RunHere are not in `_workers`, so joining does not cover them. They still use
    // the members until their count drops to 0.
    std::unique_lock lock(_mutex);
    _helpersDone.wait(lock, [this] { return _helpers == 0; });
  }
  // Never sent: each still hears that it ended.
  for (auto& job : left) {
    // Delivered without the mutex, so a completion may call Send again; that request is then
    // answered as cancelled at once.
    job.transfer->Cancel();
    TransferAccess::Done(*job.transfer);
    Deliver(job, Fail(Error::Cancelled, "cancelled: the HTTP client was destroyed"));
  }
}

std::shared_ptr<Transfer> HttpClient::Send(Request request, Completion onComplete) {
  auto transfer = std::make_shared<Transfer>();
  {
    std::unique_lock lock(_mutex);
    if (!_stopping) {
      _queue.push_back(Job{std::move(request), std::move(onComplete), transfer});
      lock.unlock();
      _wake.notify_one();
      return transfer;
    }
  }
  // The client is stopping. The moves inside the branch above did not happen, so `request` and
  // `onComplete` are still whole.
  Job job{std::move(request), std::move(onComplete), transfer};
  transfer->Cancel();
  TransferAccess::Done(*transfer);
  Deliver(job, Fail(Error::Cancelled, "cancelled: the HTTP client is being destroyed"));
  return transfer;
}

// Bypasses the queue and has no Transfer, so the destructor neither cancels nor awaits it; the
// client must outlive the call.
Response HttpClient::Fetch(const Request& request) const { return Perform(request, _options, nullptr); }

bool HttpClient::RunHere(const Transfer& transfer) {
  Job job;
  {
    std::lock_guard lock(_mutex);
    // From here on the destructor answers queued jobs itself.
    if (_stopping) return false;
    // From the back: a caller usually waits for what it sent last.
    auto it = std::find_if(_queue.rbegin(), _queue.rend(), [&](const Job& j) { return j.transfer.get() == &transfer; });
    if (it == _queue.rend()) return false;
    job = std::move(*it);
    // Turns the reverse iterator into a forward one for the same element. In a, b, c with `it` at
    // b, it.base() points to c, and one step further gives b.
    _queue.erase(std::next(it).base());
    // Listed as running and counted in the same locked section that dequeues it, so the destructor
    // can cancel it and wait for it.
    _running.push_back(job.transfer);
    ++_helpers;
  }
  // One handle per thread, shared by every client this thread helps; PerformOn resets its options
  // each time.
  thread_local EasyHandle handle;  // this thread's kept connections
  Run(job, handle.curl);
  {
    std::lock_guard lock(_mutex);
    --_helpers;
  }
  _helpersDone.notify_all();
  return true;
}

void HttpClient::Deliver(Job& job, Response response) {
  if (!job.onComplete) return;
  if (_options.dispatcher) {
    // The closure owns both callback and response, since the job may be gone when the dispatcher
    // runs it. It is mutable so the response can be moved out.
    _options.dispatcher([cb = std::move(job.onComplete), r = std::move(response)]() mutable { cb(std::move(r)); });
  } else {
    job.onComplete(std::move(response));
  }
}

void HttpClient::WorkerLoop() {
  EasyHandle handle;  // keeps this worker's connections between requests
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      // Checked before the queue, so a stopping worker takes no further job; what is left belongs
      // to the destructor.
      if (_stopping) return;
      job = std::move(_queue.front());
      _queue.pop_front();
      _running.push_back(job.transfer);
    }
    Run(job, handle.curl);
  }
}

void HttpClient::Run(Job& job, void* curl) {
  Response response = curl != nullptr ? PerformOn(static_cast<CURL*>(curl), job.request, _options, job.transfer.get())
                                      : Fail(Error::Network, "cannot create transfer");
  // PerformOn, which normally marks the transfer done, was not called.
  if (curl == nullptr) TransferAccess::Done(*job.transfer);
  {
    std::lock_guard lock(_mutex);
    // The search always finds the entry, because WorkerLoop and RunHere add it before calling Run.
    // It is removed before delivery, so a completion sees its own request as no longer running.
    _running.erase(std::find(_running.begin(), _running.end(), job.transfer));
  }
  Deliver(job, std::move(response));
}

std::string PercentEncode(std::string_view text, std::string_view alsoKept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Works on bytes, so a UTF-8 character becomes several escapes: é (C3 A9) gives %C3%A9, and a
  // space (20) gives %20. A zero byte is escaped even if `alsoKept` contains one.
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' ||
                      (c != 0 && alsoKept.find(static_cast<char>(c)) != std::string_view::npos);
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace engine::http
