#pragma once
// How endpoint tests drive clients of the operations table: the table's operations of a set of
// clients, request records filled from canned JSON, one runner per operation for the dispatch
// check, and request-shape cases for the checker.
//
//     const std::map<std::string, OmbrelTest::ClientRunner> runners = {
//         {"RiftsControllerClient.GetRiftsAsync",
//          OmbrelTest::RunnerFor<RiftsControllerClient>([](auto& c) { return c.GetRiftsAsync("t1"); })}};
//     OmbrelTest::ShapeCase shape{"RiftsList", OmbrelTest::ShapeCallFor<RiftsControllerClient>(...),
//                                 {.operation = "RiftsControllerClient.GetRiftsAsync", .path = {{"tileId", "t1"}}}};

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/client/Errors.h"
#include "backend/model/Wire.h"
#include "platform/http/HttpClient.h"
#include "tests/backend_server/BackEnd.h"
#include "tests/backend_server/Dispatch.h"

namespace OmbrelTest {

// The ids of the table's operations of these clients, in table order.
inline std::vector<std::string> OperationIdsOf(const std::vector<std::string>& clients) {
  std::vector<std::string> ids;
  for (const auto& op : Operations())
    for (const auto& c : clients)
      if (op.client == c) ids.push_back(op.Id());
  return ids;
}

// A request record filled from its canned JSON.
template <class R>
R SampleRecord(std::string_view record) {
  return OmbrelApi::Wire::Read<R>(CannedJson(record));
}

// "Client.Op" as a test name part: "Client_Op".
inline std::string TestNameOf(std::string id) {
  for (char& c : id)
    if (c == '.') c = '_';
  return id;
}

// Runs one operation with arguments it accepts through the test's HTTP client (which outlives the
// server's connections), with this base address and reading mode.
using ClientRunner =
    std::function<CallOutcome(engine::http::HttpClient& http, const std::string& baseUrl, bool readResponseAsString)>;

template <class Client, class Call>
ClientRunner RunnerFor(Call call) {
  return [call](engine::http::HttpClient& http, const std::string& base, bool asString) {
    Client client(base, &http);
    client.ReadResponseAsString(asString);
    return OutcomeOf(call(client));
  };
}

// The dispatch check of one operation against a fresh local back end; `requests` counts what
// reached it.
inline std::vector<std::string> CheckDispatchOf(const Operation& op, const ClientRunner& runner,
                                                std::size_t* requests = nullptr) {
  LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  const CallRunner run = [&](const std::string& base, bool asString) { return runner(http, base, asString); };
  auto problems = CheckDispatch(op, server, run);
  if (requests) *requests = server.RequestCount();
  return problems;
}

// One request to record and check: the call, and what the test gave it in the operation's terms
// (the shape's base is the recorder's).
using ShapeCall = std::function<CallOutcome(engine::http::HttpClient& http, const std::string& baseUrl)>;

template <class Client, class Call>
ShapeCall ShapeCallFor(Call call) {
  return [call](engine::http::HttpClient& http, const std::string& base) {
    Client client(base, &http);
    return OutcomeOf(call(client));
  };
}

struct ShapeCase {
  std::string name;
  ShapeCall call;
  RequestShape shape;
};

// Saves each recorded shape into ShapesDir() (for the ctest check) and runs the checker once over
// all of them: empty when every request is right, else the checker's report naming the files.
struct RecordedShape {
  std::string name;
  RequestShape shape;
  std::string requestBytes;
};
inline std::string SaveAndCheckShapes(const std::vector<RecordedShape>& shapes) {
  static int batch = 0;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("ombrel-shape-batch-" + std::to_string(::getpid()) + "-" + std::to_string(++batch));
  std::filesystem::remove_all(dir);
  for (const auto& s : shapes) {
    SaveShape(ShapesDir(), s.name, s.shape, s.requestBytes);
    SaveShape(dir.string(), s.name, s.shape, s.requestBytes);
  }
  std::string report = shapes.empty() ? "no shapes" : CheckShape(dir.string());
  std::filesystem::remove_all(dir);
  return report;
}

// The text of a failure, for messages.
inline std::string Describe(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "a failure that is no std::exception";
  }
}

// Runs each case once against one recording server (base path "/api/v1/"), then checks every
// request at once: empty when each call completed, sent exactly one request and that request is
// right, and every one of `operations` has a case; else what went wrong.
inline std::vector<std::string> CheckShapeCases(const std::string& prefix, std::vector<ShapeCase> cases,
                                                const std::vector<std::string>& operations) {
  std::vector<std::string> problems;
  std::vector<std::string> covered;
  std::vector<RecordedShape> recorded;
  RecordingBackEnd recorder("/api/v1/");
  engine::http::HttpClient http;
  for (auto& c : cases) {
    const std::size_t before = recorder.Requests().size();
    const auto outcome = c.call(http, recorder.BaseUrl());
    if (outcome.error)
      problems.push_back(c.name + ": the canned answer did not complete it: " + Describe(outcome.error));
    if (recorder.Requests().size() != before + 1) {
      problems.push_back(c.name + ": sent " + std::to_string(recorder.Requests().size() - before) + " requests");
      continue;
    }
    c.shape.base = recorder.BasePath();
    recorded.push_back({prefix + c.name, c.shape, recorder.LastRequest()});
    covered.push_back(c.shape.operation);
  }
  if (std::string report = SaveAndCheckShapes(recorded); !report.empty()) problems.push_back(report);
  for (const auto& id : operations)
    if (std::find(covered.begin(), covered.end(), id) == covered.end())
      problems.push_back(id + " has no request shape");
  return problems;
}

// A call that must fail its result with an argument error naming `parameter` (an
// ArgumentNullException when `missing`), sending nothing.
struct Refusal {
  std::string name;
  ShapeCall call;
  std::string parameter;
  bool missing = true;
};

// Every refusal against one local back end: empty when each failed as it should and nothing
// reached the server.
inline std::vector<std::string> CheckRefusals(const std::vector<Refusal>& refusals) {
  std::vector<std::string> problems;
  LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  for (const auto& r : refusals) {
    const auto outcome = r.call(http, server.BaseUrl());
    if (!outcome.error) {
      problems.push_back(r.name + ": succeeded");
      continue;
    }
    try {
      std::rethrow_exception(outcome.error);
    } catch (const OmbrelApi::ArgumentException& e) {
      const bool null = dynamic_cast<const OmbrelApi::ArgumentNullException*>(&e) != nullptr;
      if (null != r.missing || e.ParamName() != r.parameter) problems.push_back(r.name + ": " + e.what());
    } catch (const std::exception& e) {
      problems.push_back(r.name + ": not an argument error: " + e.what());
    }
  }
  if (server.RequestCount() != 0) problems.push_back(std::to_string(server.RequestCount()) + " requests were sent");
  return problems;
}

// The six session headers with values that need care on the wire.
inline const std::vector<std::pair<std::string, std::string>>& AllSixSessionHeaders() {
  static const std::vector<std::pair<std::string, std::string>> six{{"session.device_id", "dev 1"},
                                                                    {"session.device_os", "Android"},
                                                                    {"session.device_os_version", "Android 14"},
                                                                    {"session.game_version", "1.4.0-beta"},
                                                                    {"session.screen_width", "1080"},
                                                                    {"session.screen_height", "2400.5"}};
  return six;
}

}  // namespace OmbrelTest
