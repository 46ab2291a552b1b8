#pragma once

// A local back end for the tests of the back-end clients, on 127.0.0.1:
// - the operations of every client (operations.json, a table read from the endpoint documents),
// - canned JSON for every record that an operation answers with,
// - LocalBackEnd: an HTTP server that answers every route of every operation, any status on
//   demand and a few kinds of misbehaviour,
// - RawBackEnd: a raw socket server for answers that are not HTTP at all, which also records the
//   exact bytes of each request for the request checker (check_requests.py).
// None of this is a product: it lives with the tests.
//
// An endpoint test links ombrel_test_backend_server and, for its dispatch tests, points a client
// at a LocalBackEnd:
//     OmbrelTest::LocalBackEnd server;                       // or LocalBackEnd server("/api/")
//     const auto& op = OmbrelTest::FindOperation("SettingsControllerClient.GetSettingsAsync");
//     client.BaseUrl(server.BaseUrl());                       // 200 with CannedJson("SettingsDto")
//     client.BaseUrl(server.BaseUrl("_status/404"));          // 404 with CannedJson("NotFoundResponseDto")
//     client.BaseUrl(server.BaseUrl("_status/404/_body/null"));
// and, for its request shapes, at a RecordingBackEnd:
//     OmbrelTest::RecordingBackEnd recorder("/api/");
//     client.BaseUrl(recorder.BaseUrl());  ... run the operation ...
//     OmbrelTest::RequestShape shape{.operation = op.Id(), .base = "/api/", .path = {{"id", "a/b"}}};
//     EXPECT_EQ(OmbrelTest::SaveAndCheckShape("Settings_RequestShape_Get", shape, recorder.LastRequest()), "");
// Tests whose names contain "RequestShape" are checked again as a whole by ctest when the test
// folder calls ombrel_request_shapes() of RequestShapes.cmake.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace OmbrelTest {

using Headers = std::vector<std::pair<std::string, std::string>>;

// ---------------------------------------------------------------------------------------------
// The operations table

struct ErrorAnswer {
  int status = 0;
  std::string record;   // for example "NotFoundResponseDto"
  std::string message;  // for example "Settings not found"
};

struct Operation {
  std::string client;  // "SettingsControllerClient"
  std::string name;    // "GetSettingsAsync"
  std::string method;  // "GET", "POST", "PATCH", "DELETE"
  std::string route;   // literal pieces and {parameters}: "characters/skills/{id}/upgrade"
  std::vector<std::string> query;  // query names in the order they are written
  bool session = false;            // sends the six session headers when given
  bool accept = false;             // sends Accept "application/json"
  std::string body;                // "none", "json:<Record>", "empty-json" or "multipart"
  std::string result;              // answer record of a success, "<Record>[]" for a bare array, "" for none
  std::vector<int> success;        // success statuses
  std::vector<ErrorAnswer> errors;  // documented error statuses
  std::map<int, std::string> textStatuses;  // documented statuses without a record, with their message

  std::string Id() const { return client + "." + name; }  // "SettingsControllerClient.GetSettingsAsync"
  const ErrorAnswer* Error(int status) const;
  bool IsSuccess(int status) const;
};

const std::vector<Operation>& Operations();
// Throws std::out_of_range when there is no such operation.
const Operation& FindOperation(std::string_view client, std::string_view name);
const Operation& FindOperation(std::string_view id);

// The operation that answers METHOD and a path relative to the base (raw, still percent-encoded,
// without query): literal segments win over parameters, position by position; none when no route
// matches.
const Operation* Route(std::string_view method, std::string_view path);

// Where the data files and the checker lie.
std::string OperationsFile();
std::string CheckerScript();

// ---------------------------------------------------------------------------------------------
// Canned answers

// Canned JSON of a record ("GetMapPortalsDto", or "GetProtectorDto[]" for a bare array): every
// member filled, so that it decodes into that record. Throws std::out_of_range for an unknown name.
const std::string& CannedJson(std::string_view record);
// Reads text as that record with the wire model; throws OmbrelApi::JsonSerializationException.
void DecodeAs(std::string_view record, std::string_view text);
std::vector<std::string> CannedRecords();

// What the back end answers to one operation at one status with the default body: the canned
// success record, the canned error record of a documented status, a text for a documented status
// without a record, {"unread":true} for a success without a result, and a small JSON error for
// any other status.
struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";  // empty: the answer has no Content-Type
  Headers headers;
};
Reply CannedReply(const Operation& op, int status);

// ---------------------------------------------------------------------------------------------
// The HTTP back end

struct Received {
  std::string method;
  std::string target;  // raw, as it arrived: path and query
  Headers headers;     // in the order they arrived
  std::string body;
};

// Control segments put before the base path choose the answer of one request, for example
// BaseUrl("_status/404/_body/null"):
//   _status/<code>   answer with that status (default: the operation's first success status)
//   _body/<kind>     canned (default), null ("null"), empty (no bytes, JSON content type),
//                    none (no bytes, no content type), text ("This is not JSON." as text/plain),
//                    string ("\"a string\""), array ("[]"), object ("{}"), broken ("{\"message\":")
//   _mode/<mode>     stall (no answer until the server stops, at most 60 s), truncate (half the
//                    body, then the connection closes), trickle (the body one byte per
//                    millisecond), huge (the body after <size> bytes of white space), flood
//                    (10,000 extra answer headers)
//   _size/<bytes>    the padding of huge (default 16 MiB)
// A server-side answer set with Answer() wins over the defaults but not over the controls.
class LocalBackEnd {
 public:
  explicit LocalBackEnd(std::string basePath = "/");
  ~LocalBackEnd();
  LocalBackEnd(const LocalBackEnd&) = delete;
  LocalBackEnd& operator=(const LocalBackEnd&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT" + "/" + controls + base path, ending in "/".
  std::string BaseUrl(std::string_view controls = {}) const;

  // Server-side switches: every later request of that operation gets this reply.
  void Answer(const Operation& op, Reply reply);
  void Answer(const Operation& op, int status);  // the canned reply at that status
  void ClearAnswers();

  std::vector<Received> Requests() const;
  std::size_t RequestCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The raw socket back end

// Reads each request whole (head and a Content-Length or chunked body, answering
// "Expect: 100-continue"), keeps its exact bytes, then writes the answer the function gives and
// closes the connection.
class RawBackEnd {
 public:
  using Answerer = std::function<std::string(const std::string& request)>;
  explicit RawBackEnd(Answerer answer);
  explicit RawBackEnd(std::string fixedAnswer);
  ~RawBackEnd();
  RawBackEnd(const RawBackEnd&) = delete;
  RawBackEnd& operator=(const RawBackEnd&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl(std::string_view basePath = "/") const;  // ends in "/"
  std::vector<std::string> Requests() const;                   // exact bytes, one per connection
  std::string LastRequest() const;                             // empty when none came

  // Answers that are not HTTP, or broken HTTP.
  static const std::string kNotHttp;           // plain text, no status line
  static const std::string kBadStatusLine;     // "HTTP/1.1 OK" without a code
  static const std::string kShortBody;         // Content-Length 100, 10 bytes, then closed
  static const std::string kBadChunks;         // chunked encoding with a chunk size that is no number
  static const std::string kNothing;           // the connection is closed without a byte

 private:
  void Serve();
  void Handle(int fd);

  Answerer answer_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  bool stop_ = false;
};

// Answers a request as LocalBackEnd would by default (the operation's canned reply at its first
// success status), as exact HTTP bytes, so that a recording server lets the client complete.
std::string CannedHttpAnswer(const std::string& request, std::string_view basePath = "/");

// A raw server that records every request and answers it with CannedHttpAnswer.
class RecordingBackEnd : public RawBackEnd {
 public:
  explicit RecordingBackEnd(std::string basePath = "/");
  std::string BaseUrl() const { return RawBackEnd::BaseUrl(basePath_); }
  const std::string& BasePath() const { return basePath_; }

 private:
  std::string basePath_;
};

// ---------------------------------------------------------------------------------------------
// Request shapes for the checker

// What a test gave one operation, in the operation's own terms. The checker computes the request
// that the operations table asks for from it and compares that with the recorded bytes.
struct RequestShape {
  std::string operation;   // Operation::Id()
  std::string base = "/";  // the base path the client was given (after the host)
  std::vector<std::pair<std::string, std::string>> path;  // route parameter, value before encoding
  // Query name (as in the table), then the values in the order they must go out, as text before
  // encoding (numbers in the invariant form, enumerations as wire strings); absent names are left out.
  std::vector<std::pair<std::string, std::vector<std::string>>> query;
  std::vector<std::pair<std::string, std::string>> session;  // header name, value, for those given
  std::optional<std::string> json;                           // the exact JSON text of a JSON body
  struct File {
    std::string name = "file";
    std::optional<std::string> contentType;
    std::string data;
  };
  std::optional<File> file;  // the upload of a multipart body
};

// Writes DIR/NAME.json (created atomically) holding the shape and the exact request bytes; the
// checker reads such files. Returns the file's path.
std::string SaveShape(const std::string& dir, const std::string& name, const RequestShape& shape,
                      const std::string& requestBytes);

// Runs the checker on one shape file now: empty when the request is right, else its report.
std::string CheckShape(const std::string& shapeFile);

// Where shapes go: $OMBREL_REQUEST_SHAPES_DIR when set (the ctest check of RequestShapes.cmake
// sets it), else a folder under the system's temporary directory.
std::string ShapesDir();
// SaveShape into ShapesDir(), then CheckShape: empty when the request is right.
std::string SaveAndCheckShape(const std::string& name, const RequestShape& shape, const std::string& requestBytes);

}  // namespace OmbrelTest
