#pragma once
// One dispatch check for any operation of the table: runs a call of it against a LocalBackEnd at
// every documented status, with a null, empty and undecodable body in both reading modes, and at
// statuses it does not document, with and without content, and reports what went wrong.
//
//     OmbrelTest::LocalBackEnd server("/api/");
//     engine::http::HttpClient http;  // after the server, so its kept connections close first
//     OmbrelTest::CallRunner run = [&](const std::string& base, bool asString) {
//       SettingsControllerClient client(base, &http);
//       client.ReadResponseAsString(asString);
//       return OmbrelTest::OutcomeOf(client.GetSettingsAsync());
//     };
//     EXPECT_EQ(OmbrelTest::CheckDispatch(op, server, run), std::vector<std::string>{});

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "backend/model/Wire.h"
#include "tests/backend_server/BackEnd.h"

namespace OmbrelTest {

// What one call came to.
struct CallOutcome {
  std::exception_ptr error;           // none on success
  std::optional<std::string> result;  // a typed success's value, written back as JSON
  bool unwritable = false;            // the value has a member without JSON form (a quest icon)
};

// Waits for a pending result (anything with WaitFor() and Get()) and keeps its outcome. It only
// waits, so the waiting thread never runs the request on a connection of its own.
template <class P>
CallOutcome OutcomeOf(const P& pending) {
  CallOutcome out;
  pending.WaitFor(std::chrono::seconds(60));
  try {
    if constexpr (std::is_void_v<decltype(pending.Get())>) {
      pending.Get();
    } else {
      const auto& value = pending.Get();
      try {
        out.result = OmbrelApi::Wire::Write(value);
      } catch (const OmbrelApi::JsonSerializationException&) {
        out.unwritable = true;
      }
    }
  } catch (...) {
    out.error = std::current_exception();
  }
  return out;
}

// Runs the operation once, with arguments it accepts, against a client with this base address
// and reading mode.
using CallRunner = std::function<CallOutcome(const std::string& baseUrl, bool readResponseAsString)>;

// The full type name that a decoding error gives for a table record ("GetProtectorDto[]" is the
// list).
std::string FullRecordName(const std::string& record);

// The statuses a check tries besides the documented ones.
inline const std::vector<int>& ProbeStatuses() {
  static const std::vector<int> statuses{200, 201, 204, 400, 401, 403, 404, 409, 418, 500};
  return statuses;
}

// Every case; empty when the operation dispatches as its row says.
std::vector<std::string> CheckDispatch(const Operation& op, const LocalBackEnd& server, const CallRunner& run);

}  // namespace OmbrelTest
