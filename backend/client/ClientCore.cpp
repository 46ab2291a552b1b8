/*
 * Turns an operation descriptor and its argument values into an HTTP request, sends it, and turns
 * the answer into a result or an error. ClientCore::Start checks the arguments, builds headers,
 * body and address, then hands the request to the transport with a shared InFlight. When the
 * transfer ends, InFlight::Complete sorts the answer by error, success, documented status or
 * unexpected status. Record bodies go through a ReadCall, which reaches the client's overridable
 * reader by way of a shared Life while the client exists and uses the default reader afterwards.
 * Failures on either side of the send end in the call's Fail.
 */
#include "backend/client/ClientCore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <streambuf>

namespace OmbrelApi {

// Shared by a client and its running calls, so it can outlive the client. Readers hold the mutex
// shared while they use the pointer; detaching takes it exclusively to clear the pointer, and a
// null client means the default reader.
struct ReadCall::Life {
  std::shared_mutex mutex;
  ClientCore* client = nullptr;
};

namespace {

constexpr std::string_view kNullResponse = "Response was null which was not expected.";

bool EqualsNoCase(std::string_view a, std::string_view b) { return engine::http::EqualsIgnoreCase(a, b); }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool HasControl(std::string_view s) {
  // The parameter is unsigned char so that UTF-8 bytes from 0x80 up do not turn negative and count
  // as control characters.
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// Headers that belong to the content rather than to the response.
bool IsContentHeader(std::string_view name) {
  static constexpr std::array<std::string_view, 11> kNames{
      "Allow",          "Content-Disposition", "Content-Encoding", "Content-Language", "Content-Length", "Content-Location",
      "Content-MD5",    "Content-Range",       "Content-Type",     "Expires",          "Last-Modified"};
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) { return EqualsNoCase(n, name); });
}

// Response headers first, then the content's headers, each replacing an entry of its name.
HeaderMap BuildHeaderMap(const engine::http::Headers& headers) {
  // A header that occurs several times keeps its values in one list, in the order received.
  HeaderMap map;
  for (const auto& [name, value] : headers)
    if (!IsContentHeader(name)) map[name].push_back(value);
  HeaderMap content;
  for (const auto& [name, value] : headers)
    if (IsContentHeader(name)) content[name].push_back(value);
  for (auto& [name, values] : content) map[name] = std::move(values);
  return map;
}

// The character set named by a Content-Type value, lower case; empty when none.
std::string Charset(std::string_view contentType) {
  // Walks the parameters after each semicolon. For text/plain; Charset="ISO-8859-1" the parameter
  // name matches without regard to case, the quotes are dropped and the result is iso-8859-1.
  for (std::size_t at = contentType.find(';'); at != std::string_view::npos; at = contentType.find(';', at + 1)) {
    std::string_view param = contentType.substr(at + 1);
    param = param.substr(0, param.find(';'));
    while (!param.empty() && (param.front() == ' ' || param.front() == '\t')) param.remove_prefix(1);
    if (!StartsWithNoCase(param, "charset=")) continue;
    std::string_view value = param.substr(8);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    std::string out(value);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
  }
  return {};
}

// Drops the three-byte UTF-8 mark, which would otherwise stand before the first JSON character. A
// body shorter than three bytes simply does not match.
std::string_view WithoutBom(std::string_view body) {
  return body.substr(0, 3) == "\xEF\xBB\xBF" ? body.substr(3) : body;
}

// Reads a byte range without copying it.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view bytes) {
    // The cast only satisfies setg's signature: the bytes serve as a get area and nothing writes
    // through it. They must outlive every stream that reads this buffer.
    char* p = const_cast<char*>(bytes.data());
    setg(p, p, p + bytes.size());
  }
};

// Gives the text of the problem, or an empty string when the base can be used. A query or fragment
// is refused because Start appends the path as plain text, which would then land inside it.
std::string BaseProblem(std::string_view base) {
  if (const char* problem = engine::http::UrlProblem(base))
    return std::string("The base address is not usable (") + problem + ").";
  if (base.find_first_of("?#") != std::string_view::npos)
    return "The base address must not carry a query or a fragment.";
  return {};
}

// RFC 3986 percent-encoding of data: everything but the unreserved characters.
void AppendEncoded(std::string& out, std::string_view text) { out += engine::http::PercentEncode(text); }

// Makes a random UUID in its 8-4-4-4-12 text form as the delimiter of one form.
std::string NewBoundary() {
  // One generator per thread, seeded on first use, so that concurrent uploads need no lock.
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uint64_t hi = random(), lo = random();
  // The version digit is hex digit 12 of hi, counted from the left, so the third group starts with
  // 4; the next line makes the fourth group start with 8, 9, a or b.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Writes the hex digits from up to, but not including, to, where digit 0 is the highest four
  // bits: digit 0 shifts by 60, digit 15 by 0.
  auto put = [&](std::uint64_t v, int from, int to) {
    for (int i = from; i < to; ++i) out.push_back(kHex[(v >> (60 - 4 * i)) & 15]);
  };
  put(hi, 0, 8), out.push_back('-'), put(hi, 8, 12), out.push_back('-'), put(hi, 12, 16), out.push_back('-');
  put(lo, 0, 4), out.push_back('-'), put(lo, 4, 16);
  return out;
}

bool IsTokenChar(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}
// An empty string is no token, which is how a media type such as "text/" or a parameter without a
// name is refused.
bool IsToken(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsTokenChar); }

// type "/" subtype, then any "; name=value" parameters.
bool IsMediaType(std::string_view s) {
  std::string_view head = s.substr(0, s.find(';'));
  while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
  auto slash = head.find('/');
  if (slash == std::string_view::npos || !IsToken(head.substr(0, slash)) || !IsToken(head.substr(slash + 1))) return false;
  // Each round checks one parameter and moves to the next semicolon; the last one leaves at as
  // npos, which ends the loop. A trailing semicolon leaves an empty parameter without "=", so the
  // type is refused.
  for (std::size_t at = s.find(';'); at != std::string_view::npos;) {
    std::size_t next = s.find(';', at + 1);
    std::string_view param = s.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    while (!param.empty() && param.front() == ' ') param.remove_prefix(1);
    while (!param.empty() && param.back() == ' ') param.remove_suffix(1);
    auto eq = param.find('=');
    if (eq == std::string_view::npos || !IsToken(param.substr(0, eq))) return false;
    std::string_view value = param.substr(eq + 1);
    bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (!quoted && !IsToken(value)) return false;
    at = next;
  }
  // Quoted values skip the token check, so control characters are looked for here. The type is
  // copied into the part's head as it stands, where a line break would start a new header line.
  return !HasControl(s);
}

// A Content-Disposition parameter value: a token as it is, else quoted; non-ASCII text in its
// RFC 2047 form.
std::string DispositionValue(std::string_view value) {
  // A name like cat.png goes out bare, while my cat.png holds a space and is quoted. In a quoted
  // ASCII name, a quote or backslash gets a backslash before it.
  if (IsToken(value)) return std::string(value);
  if (std::any_of(value.begin(), value.end(), [](unsigned char c) { return c >= 0x80; }))
    return "\"=?utf-8?B?" + detail::Base64(std::vector<std::uint8_t>(value.begin(), value.end())) + "?=\"";
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// The RFC 5987 form: utf-8'' and the bytes outside attr-char percent-encoded.
std::string ExtendedValue(std::string_view value) { return "utf-8''" + engine::http::PercentEncode(value, "!#$&+^`|"); }

// True for an empty string as well, so an empty file name is refused together with one made of
// spaces.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// The bytes of a one-part form: its head, the file read as it goes, its closing delimiter.
struct MultipartSource {
  std::shared_ptr<std::istream> data;
  std::string head, tail;
  std::size_t cap = 0;
  std::optional<std::uint64_t> length;  // of the file, when its stream could tell it
  std::uint64_t read = 0;               // of the file so far
  std::size_t at = 0;                   // in head, then in tail
  int phase = 0;                        // 0 head, 1 file, 2 tail

  // Fills as much of the buffer as it can, crossing from one phase to the next within a call; 0
  // marks the end of the body. With a head of 100 bytes, a file of 10, a tail of 50 and a buffer
  // of 64, the calls give 64 bytes, then 36 + 10 + 18, then 32, then 0.
  std::size_t Fill(char* buffer, std::size_t size) {
    std::size_t put = 0;
    while (put < size && phase < 3) {
      if (phase == 0 || phase == 2) {
        const std::string& text = phase == 0 ? head : tail;
        const std::size_t n = std::min(size - put, text.size() - at);
        std::memcpy(buffer + put, text.data() + at, n);
        put += n, at += n;
        // Resets the offset because head and tail share it; without that the tail would start at
        // the head's length.
        if (at == text.size()) ++phase, at = 0;
        continue;
      }
      std::size_t want = size - put;
      // Stops at the measured length even if the file has grown since, so that the body keeps the
      // size announced for it.
      if (length) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *length - read));
      std::size_t got = 0;
      if (want > 0) {
        data->read(buffer + put, static_cast<std::streamsize>(want));
        // A short read at the end of a file sets eofbit and failbit, which is normal, so the count
        // decides and only badbit is treated as a read error.
        got = static_cast<std::size_t>(data->gcount());
        if (data->bad()) throw std::runtime_error("The upload's stream could not be read.");
      }
      read += got, put += got;
      // A file of exactly cap bytes passes. This matters for streams that could not be measured,
      // since a measured one was compared with the cap beforehand.
      if (read > cap) throw std::runtime_error("The upload is larger than " + std::to_string(cap) + " bytes.");
      // A measured file ends when its length is reached, which for an empty file is at once,
      // without a read. An unmeasured one ends on the read that brings nothing and finds the end
      // of the stream.
      if (length ? read == *length : got == 0 && data->eof()) {
        phase = 2;
      } else if (got == 0 && want > 0) {
        // Reached when a measured stream runs dry early, or when an unmeasured one gives nothing
        // without being at its end. Throwing here also keeps the loop from spinning.
        throw std::runtime_error("The upload's stream ended before its length.");
      }
    }
    return put;
  }
};

// The form with one file part named "file".
void BuildMultipart(const FileParameter& file, std::size_t maxBytes, engine::http::Request& request) {
  std::string boundary = NewBoundary();
  if (!file.Data) throw ArgumentNullException("Data");
  // Only an absent name falls back to "file"; a name that is present but blank is an error.
  std::string fileName = file.FileName.value_or("file");
  if (IsBlank(fileName))
    throw ArgumentException("The value cannot be an empty string or composed entirely of whitespace.", "fileName");
  if (file.ContentType && !file.ContentType->empty() && !IsMediaType(*file.ContentType))
    throw ArgumentException("The format of value '" + *file.ContentType + "' is invalid.", "mediaType");
  std::string head = "--" + boundary + "\r\n";
  if (file.ContentType && !file.ContentType->empty()) head += "Content-Type: " + *file.ContentType + "\r\n";
  head += "Content-Disposition: form-data; name=file; filename=" + DispositionValue(fileName) +
          "; filename*=" + ExtendedValue(fileName) + "\r\n\r\n";
  // The file goes out as the transport asks for it, never held whole. Its stream stays the
  // caller's: read up to the cap, never closed. A stream that can tell its length is measured
  // first, so that a file over the cap is refused before anything is sent and the length is
  // announced; another goes out chunked and fails the transfer when it passes the cap.
  auto upload = std::make_shared<MultipartSource>();
  // Shares ownership of the stream, so it stays alive while the transport still holds the body
  // source.
  upload->data = file.Data;
  upload->head = std::move(head);
  upload->tail = "\r\n--" + boundary + "--\r\n";
  upload->cap = maxBytes;
  std::istream& in = *file.Data;
  // Measures from the current position, not from the start of the stream: a stream of 100 bytes
  // already read up to 40 uploads 60.
  if (const auto start = in.tellg(); start != std::streampos(-1) && in.seekg(0, std::ios::end)) {
    const auto end = in.tellg();
    // Goes back to where the caller left the stream; otherwise the upload would begin at its end.
    in.seekg(start);
    if (end != std::streampos(-1) && in) {
      const auto size = static_cast<std::uint64_t>(end - start);
      if (size > maxBytes)
        throw ArgumentException("The upload is larger than " + std::to_string(maxBytes) + " bytes.", "file");
      upload->length = size;
      // The announced size covers the whole form, with the head and the closing delimiter, not
      // just the file.
      request.bodySize = upload->head.size() + size + upload->tail.size();
    }
  }
  // A stream that cannot seek may come out of the measuring with failbit set, and every later read
  // would then give nothing. The other state bits stay as they are.
  in.clear(in.rdstate() & ~std::ios::failbit);
  request.bodySource = [upload](char* buffer, std::size_t size) { return upload->Fill(buffer, size); };
  request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
}

// Everything one call keeps between its send and its completion.
struct InFlight {
  explicit InFlight(const OperationDesc& op) : operation(op) {}
  OperationDesc operation;
  std::shared_ptr<detail::CallBase> call;
  std::shared_ptr<ReadCall::Life> life;
  bool readAsString = false;
  std::shared_ptr<const SerializerSettings> settings;
  std::stop_token token;

  struct Cancel {
    std::shared_ptr<engine::http::Transfer> transfer;
    void operator()() const noexcept { transfer->CancelBeforeHeaders(); }
  };
  // Guards onStop, which Start sets after the send while Complete may already be running on
  // another thread.
  std::mutex mutex;
  std::optional<std::stop_callback<Cancel>> onStop;

  // The one exit of a sent call: whatever Handle or a reader throws becomes the call's failure, so
  // nothing escapes into the transport.
  void Complete(engine::http::Response r) noexcept {
    try {
      Handle(std::move(r));
    } catch (...) {
      call->Fail(std::current_exception());
    }
    std::lock_guard lock(mutex);
    // Unregisters the stop callback, which also gives up its hold on the transfer; a long-lived
    // token would otherwise keep both.
    onStop.reset();
  }

  void Handle(engine::http::Response r) {
    using engine::http::Error;
    if (r.error == Error::Cancelled) {
      // Tells a stop asked for by the caller from a cancellation that came from elsewhere, which
      // carries the transport's message.
      if (token.stop_requested()) throw OperationCanceledException();
      throw OperationCanceledException("The operation was canceled: " + r.errorMessage + ".");
    }
    if (r.error != Error::None)
      throw HttpRequestException(r.error, std::string(engine::http::ToString(r.error)) + ": " + r.errorMessage);
    // Must come before the next statement, which moves the headers out of r.
    HeaderMap headers = BuildHeaderMap(r.headers);
    HttpResponseMessage response{r.status, std::move(r.headers), std::move(r.body)};
    const int status = response.StatusCode;
    if (operation.IsSuccess(status)) {
      if (!operation.IsTyped()) return call->SucceedEmpty();
      // ReadCall keeps references to response and headers, which are locals here, so the reading
      // has to finish before this method returns.
      ReadCall reading(life, response, headers, readAsString, settings, token);
      return call->ReadAndSucceed(reading);
    }
    if (const StatusDesc* documented = operation.Documented(status)) {
      if (documented->raise != nullptr) {
        ReadCall reading(life, response, headers, readAsString, settings, token);
        // The descriptor's raise function reads the error record and gives back the exception to
        // fail with. If that reading throws, Complete reports the thrown error instead.
        return call->Fail(documented->raise(reading, documented->message));
      }
      throw ApiException<>(std::string(documented->message), status, response.ReadAsString(), headers);
    }
    // The text stays absent for an empty body, so the error can tell no content from content.
    std::optional<std::string> text;
    if (response.HasContent()) text = response.ReadAsString();
    throw ApiException<>("The HTTP status code of the response was not expected (" + std::to_string(status) + ").",
                         status, std::move(text), headers);
  }
};

// The names used in error messages. This list, kSessionHeaders and the sessionValues array in
// Start are matched by index, so a change of order or number must be made in all three.
constexpr std::array<std::string_view, 6> kSessionNames{
    "session_device_id",    "session_device_os",     "session_device_os_version",
    "session_game_version", "session_screen_width", "session_screen_height"};
constexpr std::array<std::string_view, 6> kSessionHeaders{
    "session.device_id",    "session.device_os",     "session.device_os_version",
    "session.game_version", "session.screen_width", "session.screen_height"};

}  // namespace

std::string HttpResponseMessage::ReadAsString() const {
  std::string_view body = WithoutBom(Body);
  std::string charset;
  // There is no break, so with several Content-Type headers the last one decides.
  for (const auto& [name, value] : Headers)
    if (EqualsNoCase(name, "Content-Type")) charset = Charset(value);
  if (charset == "iso-8859-1" || charset == "latin1") {
    std::string out;
    out.reserve(body.size());
    for (unsigned char c : body) {
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
      } else {
        // Latin-1 bytes equal their code points, so those from 0x80 up become two UTF-8 bytes:
        // 0xE9 turns into 0xC3 0xA9. Any other character set passes through unchanged.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    return out;
  }
  return std::string(body);
}

std::exception_ptr ReadCall::NullResponse(const std::string& text) const {
  return std::make_exception_ptr(ApiException<>(std::string(kNullResponse), Status(), text, headers_));
}

std::string ReadCall::ReadInto(ObjectResponseTarget& target) {
  target.readResponseAsString = readAsString_;
  target.settings = settings_;
  // Held during the whole read, so detaching waits until an overriding reader has returned. Such a
  // reader must therefore not destroy or detach its own client.
  std::shared_lock lock(life_->mutex);
  if (life_->client == nullptr) return ClientCore::ReadWithDefaults(response_, headers_, target);
  return life_->client->ReadObjectResponseAsync(response_, headers_, target, token_);
}

ClientCore::ClientCore(std::optional<std::string> baseUrl, engine::http::HttpClient* httpClient)
    : _httpClient(httpClient), _life(std::make_shared<ReadCall::Life>()) {
  // The base address is in place before the pointer is published in the Life.
  BaseUrl(std::move(baseUrl));
  _life->client = this;
}

ClientCore::~ClientCore() { DetachCalls(); }

void ClientCore::DetachCalls() {
  // Waits for reads in progress; once this returns, later reads find no client and use the
  // defaults. Calling it again changes nothing.
  std::unique_lock lock(_life->mutex);
  _life->client = nullptr;
}

std::optional<std::string> ClientCore::BaseUrl() const {
  std::lock_guard lock(_mutex);
  return _baseUrl;
}

void ClientCore::BaseUrl(std::optional<std::string> value) {
  // Start joins the path directly to the base, so a base ending in /v1 needs the slash to give
  // /v1/items rather than /v1items.
  if (value && !value->empty() && value->back() != '/') value->push_back('/');
  std::lock_guard lock(_mutex);
  _baseUrl = std::move(value);
}

std::string ClientCore::ReadObjectResponseAsync(const HttpResponseMessage& response, const HeaderMap& headers,
                                                ObjectResponseTarget& target, std::stop_token) {
  return ReadWithDefaults(response, headers, target);
}

std::string ClientCore::ReadWithDefaults(const HttpResponseMessage& response, const HeaderMap& headers,
                                         ObjectResponseTarget& target) {
  // Leaves the target's object unset. For a typed call this ends in the null-response error rather
  // than in an empty record.
  if (!response.HasContent()) return {};
  if (target.readResponseAsString) {
    std::string text = response.ReadAsString();
    // Only JSON failures are wrapped, with the original kept as the inner error; other exceptions
    // pass through. In this mode the error carries the body text, while in stream mode its text is
    // empty.
    try {
      target.fromText(target.object, text);
    } catch (const JsonSerializationException&) {
      throw ApiException<>("Could not deserialize the response body string as " + target.typeName + ".",
                           response.StatusCode, text, headers, std::current_exception());
    }
    return text;
  }
  ViewBuffer buffer(WithoutBom(response.Body));
  std::istream input(&buffer);
  try {
    target.fromStream(target.object, input);
  } catch (const JsonSerializationException&) {
    throw ApiException<>("Could not deserialize the response body stream as " + target.typeName + ".",
                         response.StatusCode, std::string(), headers, std::current_exception());
  }
  return {};
}

// Gives the HTTP client's dispatcher when it has one, else an empty executor.
Executor ClientCore::CompletionExecutor() const {
  if (_httpClient != nullptr && _httpClient->Options().dispatcher) return _httpClient->Options().dispatcher;
  return {};
}

// Prepares and sends one call. The values and the session are read only during this method, so
// what the transfer needs later is copied into the request or the flight.
void ClientCore::Start(const OperationDesc& operation, std::span<const Value> args, const SessionHeaders& session,
                       std::stop_token token, std::shared_ptr<detail::CallBase> call) {
  engine::http::Request request;
  std::optional<std::string> base;
  bool readAsString = false;
  std::shared_ptr<const SerializerSettings> settings;
  // Everything up to the send runs inside this block, so a bad argument, a missing base address or
  // an early stop fails the call instead of throwing at the caller. Argument errors come before
  // configuration errors.
  try {
    if (args.size() != operation.ParamCount())
      throw std::logic_error("the call passes " + std::to_string(args.size()) + " values for " +
                             std::to_string(operation.ParamCount()) + " parameters");
    // Argument checks, in parameter order.
    for (std::size_t i = 0; i < args.size(); ++i) {
      const ParamDesc& p = operation.Param(i);
      const Value& v = args[i];
      const std::string name(p.name);
      bool required = p.role == ParamRole::Path || p.role == ParamRole::RequiredQuery || p.role == ParamRole::Body ||
                      p.role == ParamRole::File;
      // Optional query and collection values may be absent and are left out of the address further
      // down.
      if (required && v.IsAbsent()) throw ArgumentNullException(name);
      if (v.IsNonFinite()) throw ArgumentException("A number sent in the address must be finite.", name);
      if (p.role == ParamRole::Path) {
        std::string text = v.Converted();
        if (text.empty()) throw ArgumentException("A path value must not be empty.", name);
        // Percent-encoding leaves dots alone, and URL handling commonly resolves these two as path
        // steps, so the request could reach another route.
        if (text == "." || text == "..") throw ArgumentException("A path value must not be \".\" or \"..\".", name);
        // Routers commonly match literals without regard to ASCII case.
        for (std::size_t k = 0; k < operation.SiblingCount(); ++k)
          if (operation.SiblingAt(k).param == p.name && EqualsNoCase(operation.SiblingAt(k).literal, text))
            throw ArgumentException(
                "A path value must not be \"" + std::string(operation.SiblingAt(k).literal) + "\", which names another route.",
                name);
      }
      if (p.role == ParamRole::Body && v.GetKind() != Value::Kind::Record)
        throw ArgumentException("The body must be a record.", name);
      if (p.role == ParamRole::File && v.GetKind() != Value::Kind::File)
        throw ArgumentException("The upload must be a file parameter.", name);
    }
    const std::array<const Text*, 6> sessionValues{
        &session.session_device_id,    &session.session_device_os,    &session.session_device_os_version,
        &session.session_game_version, &session.session_screen_width, &session.session_screen_height};
    // Session values are looked at only when the operation sends them; a bad value does no harm to
    // an operation that declares none.
    if (operation.HasSession())
      for (std::size_t i = 0; i < 6; ++i)
        if (*sessionValues[i] && HasControl(**sessionValues[i]))
          throw ArgumentException("A header value must not hold a control character.", std::string(kSessionNames[i]));

    if (_httpClient == nullptr) throw InvalidOperationException("The client has no HTTP client to send with.");
    {
      // Released at the end of this small scope because JsonSerializerSettings locks the same
      // non-recursive mutex; holding it across that call would deadlock.
      std::lock_guard lock(_mutex);
      base = _baseUrl;
    }
    readAsString = ReadResponseAsString();
    settings = JsonSerializerSettings();

    request.method = std::string(operation.Method());
    if (operation.HasSession())
      for (std::size_t i = 0; i < 6; ++i)
        if (*sessionValues[i]) request.headers.emplace_back(std::string(kSessionHeaders[i]), **sessionValues[i]);
    if (operation.IsTyped()) request.headers.emplace_back("Accept", "application/json");
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (operation.Param(i).role == ParamRole::Body) {
        request.body = args[i].RecordJson();
        request.headers.emplace_back("Content-Type", "application/json");
      } else if (operation.Param(i).role == ParamRole::File) {
        BuildMultipart(*args[i].File(), MaxUploadBytes(), request);
      }
    }
    if (operation.Content() == BodyKind::EmptyJson)
      request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");

    // The address: base, path pieces with their values encoded, then the query.
    if (!base || base->empty())
      throw InvalidOperationException(
          "The client has no base address, so the request address would be relative; the HTTP client resolves "
          "no relative address.");
    if (std::string problem = BaseProblem(*base); !problem.empty()) throw InvalidOperationException(problem);
    std::string& url = request.url;
    url = *base;
    std::string_view path = operation.PathTemplate();
    // Copies literal text and replaces each {name} by its encoded value: items/{id}/tags with the
    // id "a b" becomes items/a%20b/tags.
    while (!path.empty()) {
      auto open = path.find('{');
      url.append(path.substr(0, open));
      if (open == std::string_view::npos) break;
      auto close = path.find('}', open);
      if (close == std::string_view::npos) throw std::logic_error("unclosed path parameter");
      std::string_view name = path.substr(open + 1, close - open - 1);
      std::size_t i = 0;
      while (i < args.size() && !(operation.Param(i).role == ParamRole::Path && operation.Param(i).name == name)) ++i;
      // The braces in the template must name a Path parameter of the descriptor exactly; a
      // mismatch is an error in the descriptor, not in the caller's values.
      if (i == args.size()) throw std::logic_error("no path parameter named " + std::string(name));
      AppendEncoded(url, ConvertToString(args[i], CultureInfo::InvariantCulture()));
      path.remove_prefix(close + 1);
    }
    if (operation.HasQuery()) {
      url.push_back('?');
      for (std::size_t i = 0; i < args.size(); ++i) {
        const ParamDesc& p = operation.Param(i);
        if (!OperationDesc::IsQuery(p.role) || args[i].IsAbsent()) continue;
        // Writes name=value& with both sides encoded. A collection repeats its name for each item,
        // so ids with 1 and 2 gives ids=1&ids=2, and an empty collection writes nothing.
        auto pair = [&](const std::string& text) {
          AppendEncoded(url, p.wireName);
          url.push_back('=');
          AppendEncoded(url, text);
          url.push_back('&');
        };
        if (p.role == ParamRole::CollectionQuery)
          for (const auto& item : args[i].Items()) pair(item);
        else
          pair(ConvertToString(args[i], CultureInfo::InvariantCulture()));
      }
      url.pop_back();  // the last "&", or the "?" when nothing was written
    }
    request.freshConnection = operation.IsStateChanging();
    // The last look at the token before sending; a later stop is picked up by the callback
    // registered at the end.
    if (token.stop_requested()) throw OperationCanceledException();
  } catch (...) {
    call->Fail(std::current_exception());
    return;
  }

  auto flight = std::make_shared<InFlight>(operation);
  // The flight must be complete before Send, because the completion can run on a transport thread
  // before Send returns.
  flight->call = std::move(call);
  flight->life = _life;
  flight->readAsString = readAsString;
  flight->settings = std::move(settings);
  flight->token = token;
  // Without a result the body of a success is not read: the transfer ends at the headers.
  if (!operation.IsTyped())
    request.onHeaders = [flight](int status, const engine::http::Headers&) {
      // An error status keeps its body, which is needed for the error's record or text.
      return !flight->operation.IsSuccess(status);
    };
  auto transfer = _httpClient->Send(std::move(request), [flight](engine::http::Response r) { flight->Complete(std::move(r)); });
  // Only where the completion runs right where the transfer ends: a dispatcher would post it
  // to a loop that the waiting thread may be.
  if (!_httpClient->Options().dispatcher)
    flight->call->SetHelp([http = _httpClient, transfer] { http->RunHere(*transfer); });
  if (token.stop_possible()) {
    std::lock_guard lock(flight->mutex);
    // Skips the registration when the transfer is already over, since Complete may have done its
    // reset by then. If the stop was requested after the check above, constructing the callback
    // runs it at once, so that stop is not lost.
    if (!transfer->IsDone()) flight->onStop.emplace(token, InFlight::Cancel{transfer});
  }
}

}  // namespace OmbrelApi
