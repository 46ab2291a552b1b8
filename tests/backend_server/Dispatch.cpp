#include "tests/backend_server/Dispatch.h"

#include <algorithm>
#include <sstream>

#include "backend/model/Model.h"

namespace OmbrelTest {
namespace {

using OmbrelApi::ApiException;
using OmbrelApi::Json;

// What an error turned out to be.
struct Seen {
  std::string kind;          // "typed", "plain" or "other"
  std::string record;        // the error record of a typed ApiException
  std::string what;
  int status = 0;
  std::optional<std::string> response;
  OmbrelApi::HeaderMap headers;
  std::optional<std::string> resultJson;
  bool jsonInner = false;    // its inner error is the JSON layer's
};

template <class R>
bool TryTyped(const std::exception_ptr& error, const char* name, Seen& seen) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException<R>& e) {
    seen.kind = "typed";
    seen.record = name;
    seen.resultJson = OmbrelApi::Wire::Write(e.Result());
    return true;
  } catch (...) {
    return false;
  }
}

Seen Inspect(const std::exception_ptr& error) {
  Seen seen;
  TryTyped<OmbrelApi::BadRequestResponseDto>(error, "BadRequestResponseDto", seen) ||
      TryTyped<OmbrelApi::UnauthorizedResponseDto>(error, "UnauthorizedResponseDto", seen) ||
      TryTyped<OmbrelApi::ForbiddenResponseDto>(error, "ForbiddenResponseDto", seen) ||
      TryTyped<OmbrelApi::NotEnoughResources>(error, "NotEnoughResources", seen) ||
      TryTyped<OmbrelApi::NotFoundResponseDto>(error, "NotFoundResponseDto", seen) ||
      TryTyped<OmbrelApi::ConflictResponseDto>(error, "ConflictResponseDto", seen) ||
      TryTyped<OmbrelApi::InternalServerErroResponseDto>(error, "InternalServerErroResponseDto", seen);
  try {
    std::rethrow_exception(error);
  } catch (const ApiException<>& e) {
    if (seen.kind.empty()) seen.kind = "plain";
    seen.what = e.what();
    seen.status = e.StatusCode();
    seen.response = e.Response();
    seen.headers = e.Headers();
    if (e.InnerException()) {
      try {
        std::rethrow_exception(e.InnerException());
      } catch (const OmbrelApi::JsonSerializationException&) {
        seen.jsonInner = true;
      } catch (...) {
      }
    }
  } catch (const std::exception& e) {
    seen.kind = "other";
    seen.what = e.what();
  } catch (...) {
    seen.kind = "other";
  }
  return seen;
}

bool SameJson(const std::string& a, const std::string& b) {
  try {
    return Json::parse(a) == Json::parse(b);
  } catch (const std::exception&) {
    return false;
  }
}

std::string Show(const std::optional<std::string>& text) { return text ? "\"" + text->substr(0, 80) + "\"" : "(absent)"; }

class Checker {
 public:
  Checker(const Operation& op, const LocalBackEnd& server, const CallRunner& run) : op_(op), server_(server), run_(run) {}

  // One case: the answer chosen by the controls, in one reading mode.
  struct Expect {
    std::string kind;  // "success", "typed", "plain"
    std::string record;
    std::string message;
    int status = 0;
    std::optional<std::string> response;
    std::optional<std::string> resultJson;  // a typed success's value or a typed error's record
    bool jsonInner = false;
  };
  static Expect Success(std::optional<std::string> resultJson = std::nullopt) {
    Expect e;
    e.kind = "success";
    e.resultJson = std::move(resultJson);
    return e;
  }
  static Expect Plain(std::string message, int status, std::optional<std::string> response, bool jsonInner = false) {
    Expect e;
    e.kind = "plain";
    e.message = std::move(message);
    e.status = status;
    e.response = std::move(response);
    e.jsonInner = jsonInner;
    return e;
  }
  static Expect Typed(const ErrorAnswer& error) {
    Expect e = Plain(error.message, error.status, "");
    e.kind = "typed";
    e.record = error.record;
    e.resultJson = CannedJson(error.record);
    return e;
  }

  void Case(const std::string& controls, bool asString, const Expect& want) {
    const std::string label = op_.Id() + " at " + (controls.empty() ? "(default)" : controls) +
                              (asString ? " reading text" : " reading a stream") + ": ";
    const CallOutcome got = run_(server_.BaseUrl(controls), asString);
    if (want.kind == "success") {
      if (got.error) return Problem(label + "failed: " + Inspect(got.error).what);
      if (want.resultJson && !got.unwritable && (!got.result || !SameJson(*got.result, *want.resultJson)))
        Problem(label + "the result " + Show(got.result) + " is not the canned record");
      return;
    }
    if (!got.error) return Problem(label + "succeeded");
    const Seen seen = Inspect(got.error);
    if (seen.kind != want.kind || seen.record != want.record)
      return Problem(label + "raised " + seen.kind + " " + seen.record + " (" + seen.what.substr(0, 120) +
                     "), expected " + want.kind + " " + want.record);
    const std::string message = ApiException<>::BuildMessage(want.message, want.status, want.response);
    if (seen.what != message) Problem(label + "message \"" + seen.what.substr(0, 160) + "\", expected \"" + message.substr(0, 160) + "\"");
    if (seen.status != want.status) Problem(label + "status " + std::to_string(seen.status));
    if (seen.response != want.response) Problem(label + "response " + Show(seen.response) + ", expected " + Show(want.response));
    const auto op = seen.headers.find("X-Operation");
    if (op == seen.headers.end() || op->second != std::vector<std::string>{op_.Id()})
      Problem(label + "the header map lacks the answer's X-Operation");
    if (seen.jsonInner != want.jsonInner) Problem(label + (want.jsonInner ? "no JSON error inside" : "an inner error"));
    if (want.resultJson && (!seen.resultJson || !SameJson(*seen.resultJson, *want.resultJson)))
      Problem(label + "the error record " + Show(seen.resultJson) + " is not the canned one");
  }

  void Both(const std::string& controls, Expect want, const std::optional<std::string>& textOfBody) {
    Case(controls, false, want);
    if (textOfBody) want.response = textOfBody;
    Case(controls, true, want);
  }

  void Run() {
    const std::string nullMessage = "Response was null which was not expected.";
    auto statusControl = [](int s) { return "_status/" + std::to_string(s); };
    for (int s : op_.success) {
      const std::string at = statusControl(s);
      if (op_.result.empty()) {
        // The body of a success without result is never read, so nothing in it can fail the call.
        for (const char* body : {"", "/_body/broken", "/_body/none", "/_body/null"}) {
          Case(at + body, false, Success());
          Case(at + body, true, Success());
        }
        continue;
      }
      Case(at, false, Success(CannedJson(op_.result)));
      Case(at, true, Success(CannedJson(op_.result)));
      for (const char* body : {"/_body/null", "/_body/empty", "/_body/none"})
        Both(at + body, Plain(nullMessage, s, ""),
             std::string(body) == "/_body/null" ? std::optional<std::string>("null") : std::optional<std::string>(""));
      Undecodable(at, s, op_.result);
    }
    for (const auto& e : op_.errors) {
      const std::string at = statusControl(e.status);
      Both(at, Typed(e), CannedJson(e.record));
      Both(at + "/_body/null", Plain(nullMessage, e.status, ""),
           std::string("null"));
      Both(at + "/_body/none", Plain(nullMessage, e.status, ""),
           std::string(""));
      Undecodable(at, e.status, e.record);
    }
    for (const auto& [status, message] : op_.textStatuses) {
      // Read as text whatever the mode; no content is the empty text.
      const std::string at = statusControl(status);
      const std::string text = CannedReply(op_, status).body;
      Both(at, Plain(message, status, text), text);
      Both(at + "/_body/none", Plain(message, status, ""), std::string(""));
      Both(at + "/_body/broken", Plain(message, status, "{\"message\":"),
           std::string("{\"message\":"));
    }
    for (int s : ProbeStatuses()) {
      if (op_.IsSuccess(s) || op_.Error(s) || op_.textStatuses.count(s)) continue;
      const std::string at = statusControl(s);
      const std::string message = "The HTTP status code of the response was not expected (" + std::to_string(s) + ").";
      // A 204 carries no content, whatever the server meant to send.
      const std::optional<std::string> text =
          s == 204 ? std::nullopt : std::optional<std::string>(CannedReply(op_, s).body);
      Both(at, Plain(message, s, text), text);
      Both(at + "/_body/none", Plain(message, s, std::nullopt), std::nullopt);
    }
  }

  std::vector<std::string> problems;

 private:
  void Undecodable(const std::string& at, int status, const std::string& record) {
    const std::string name = FullRecordName(record);
    for (const char* body : {"/_body/broken", "/_body/text", "/_body/string"}) {
      const std::string text = std::string(body) == "/_body/broken" ? "{\"message\":"
                               : std::string(body) == "/_body/text" ? "This is not JSON."
                                                                    : "\"a string\"";
      Case(at + body, false, Plain("Could not deserialize the response body stream as " + name + ".", status, "", true));
      Case(at + body, true, Plain("Could not deserialize the response body string as " + name + ".", status, text, true));
    }
  }
  void Problem(std::string text) { problems.push_back(std::move(text)); }

  const Operation& op_;
  const LocalBackEnd& server_;
  const CallRunner& run_;
};

}  // namespace

std::string FullRecordName(const std::string& record) {
  if (record.size() > 2 && record.compare(record.size() - 2, 2, "[]") == 0)
    return "System.Collections.Generic.ICollection<OmbrelApi." + record.substr(0, record.size() - 2) + ">";
  return "OmbrelApi." + record;
}

std::vector<std::string> CheckDispatch(const Operation& op, const LocalBackEnd& server, const CallRunner& run) {
  Checker checker(op, server, run);
  checker.Run();
  return checker.problems;
}

}  // namespace OmbrelTest
