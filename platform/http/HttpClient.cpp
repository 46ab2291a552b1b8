#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace engine::http {

struct TransferAccess {
  static void Received(Transfer& t, std::uint64_t n) { t._received.store(n); }
  static void Expected(Transfer& t, std::uint64_t n) { t._expected.store(n); }
  static void Done(Transfer& t) { t._done.store(true); }
};

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (std::isalnum(c)) continue;
    if (std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
      return false;
  }
  return true;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

struct Sink {
  Response* response;
  Transfer* transfer;
  std::size_t cap;
  bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  if (sink->response->body.size() + n > sink->cap) {
    sink->tooLarge = true;
    return 0;  // aborts with CURLE_WRITE_ERROR
  }
  sink->response->body.append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.rfind("HTTP/", 0) == 0) {
    sink->response->headers.clear();  // a fresh status line (after 100 Continue)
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
  return sink->transfer->IsCancelled() ? 1 : 0;
}

Error Classify(CURLcode code, const Sink& sink) {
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

Response Perform(const Request& request, const ClientOptions& options, Transfer* transfer) {
  GlobalInit();
  auto finish = [transfer](Response r) {
    if (transfer != nullptr) TransferAccess::Done(*transfer);
    return r;
  };
  if (transfer != nullptr && transfer->IsCancelled()) return finish(Fail(Error::Cancelled, "cancelled"));
  if (!IsToken(request.method)) return finish(Fail(Error::InvalidRequest, "invalid method"));
  if (request.url.empty() || HasLineBreak(request.url))
    return finish(Fail(Error::InvalidRequest, "invalid URL"));

  curl_slist* headerList = nullptr;
  auto addHeader = [&headerList](const Header& h) {
    if (!IsToken(h.first) || HasLineBreak(h.second)) return false;
    std::string line = h.second.empty() ? h.first + ";" : h.first + ": " + h.second;
    headerList = curl_slist_append(headerList, line.c_str());
    return true;
  };
  for (const auto& h : options.defaultHeaders)
    if (!addHeader(h)) { curl_slist_free_all(headerList); return finish(Fail(Error::InvalidRequest, "invalid header " + h.first)); }
  for (const auto& h : request.headers)
    if (!addHeader(h)) { curl_slist_free_all(headerList); return finish(Fail(Error::InvalidRequest, "invalid header " + h.first)); }
  // No "Expect: 100-continue" round trip for bodies.
  headerList = curl_slist_append(headerList, "Expect:");

  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    curl_slist_free_all(headerList);
    return finish(Fail(Error::Network, "cannot create transfer"));
  }

  Response response;
  Sink sink{&response, transfer, request.maxResponseBytes};
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, request.timeout.count())));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max<long long>(1, request.connectTimeout.count())));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    }
  }

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headerList);

  if (code != CURLE_OK) {
    Error error = Classify(code, sink);
    std::string message = error == Error::TooLarge
                              ? "response larger than " + std::to_string(request.maxResponseBytes) + " bytes"
                              : (errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code));
    Response failed = Fail(error, std::move(message));
    failed.status = static_cast<int>(status);
    failed.headers = std::move(response.headers);
    return finish(std::move(failed));
  }
  response.status = static_cast<int>(status);
  if (transfer != nullptr) TransferAccess::Received(*transfer, response.body.size());
  return finish(std::move(response));
}

HttpClient::HttpClient(ClientOptions options) : _options(std::move(options)) {
  GlobalInit();
  std::size_t n = std::max<std::size_t>(1, _options.workers);
  for (std::size_t i = 0; i < n; ++i) _workers.emplace_back([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    for (auto& job : _queue) job.transfer->Cancel();
    for (auto& t : _running) t->Cancel();
    _queue.clear();
  }
  _wake.notify_all();
  for (auto& w : _workers) w.join();
}

std::shared_ptr<Transfer> HttpClient::Send(Request request, Completion onComplete) {
  auto transfer = std::make_shared<Transfer>();
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return transfer;
    _queue.push_back(Job{std::move(request), std::move(onComplete), transfer});
  }
  _wake.notify_one();
  return transfer;
}

Response HttpClient::Fetch(const Request& request) const { return Perform(request, _options, nullptr); }

void HttpClient::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) return;
      job = std::move(_queue.front());
      _queue.pop_front();
      _running.push_back(job.transfer);
    }
    Response response = Perform(job.request, _options, job.transfer.get());
    bool deliver = false;
    {
      std::lock_guard lock(_mutex);
      _running.erase(std::find(_running.begin(), _running.end(), job.transfer));
      deliver = !_stopping;
    }
    if (!deliver || !job.onComplete) continue;
    if (_options.dispatcher) {
      _options.dispatcher([cb = std::move(job.onComplete), r = std::move(response)]() mutable { cb(std::move(r)); });
    } else {
      job.onComplete(std::move(response));
    }
  }
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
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
