/*
 * Loads the operation table from its JSON file on first use and finds entries in it by client and
 * name, by dotted id, or by method and path. The lookups hand out references and pointers into one
 * static vector that is not changed after loading, so they stay valid until static objects are
 * destroyed. FindOperation throws for an unknown operation, while Route returns null, because an
 * unroutable request is a normal case for the servers.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "tests/backend_server/BackEnd.h"

namespace OmbrelTest {

std::string OperationsFile() { return std::string(OMBREL_BACKEND_SERVER_DIR) + "/operations.json"; }
std::string CheckerScript() { return std::string(OMBREL_BACKEND_SERVER_DIR) + "/check_requests.py"; }

const ErrorAnswer* Operation::Error(int status) const {
  // The pointer refers into this operation's own vector, so it must not outlive the operation;
  // null means the status is not documented.
  for (const auto& e : errors)
    if (e.status == status) return &e;
  return nullptr;
}

bool Operation::IsSuccess(int status) const {
  for (int s : success)
    if (s == status) return true;
  return false;
}

const std::vector<Operation>& Operations() {
  // Initialisation of a local static is thread-safe, which matters as server threads call this
  // too. If loading throws, the next call tries again.
  static const std::vector<Operation> all = [] {
    std::ifstream in(OperationsFile());
    if (!in) throw std::runtime_error("cannot read " + OperationsFile());
    const auto doc = nlohmann::json::parse(in);
    std::vector<Operation> ops;
    for (const auto& o : doc.at("operations")) {
      Operation op;
      op.client = o.at("client");
      op.name = o.at("operation");
      op.method = o.at("method");
      op.route = o.at("route");
      op.query = o.at("query").get<std::vector<std::string>>();
      op.session = o.at("session");
      op.accept = o.at("accept");
      op.body = o.at("body");
      op.result = o.at("result").is_null() ? "" : o.at("result").get<std::string>();
      op.success = o.at("success").get<std::vector<int>>();
      // JSON object keys are strings, so the status codes are converted here; a key that does not
      // start with a number throws.
      for (const auto& [code, e] : o.at("errors").items())
        op.errors.push_back({std::stoi(code), e.at("record"), e.at("message")});
      if (o.contains("textStatuses"))
        for (const auto& [code, m] : o.at("textStatuses").items()) op.textStatuses[std::stoi(code)] = m;
      ops.push_back(std::move(op));
    }
    return ops;
  }();
  return all;
}

const Operation& FindOperation(std::string_view client, std::string_view name) {
  for (const auto& op : Operations())
    if (op.client == client && op.name == name) return op;
  throw std::out_of_range("no operation " + std::string(client) + "." + std::string(name));
}

const Operation& FindOperation(std::string_view id) {
  // The split is at the first dot: "A.B.C" looks for client "A" and operation "B.C".
  const auto dot = id.find('.');
  if (dot == std::string_view::npos) throw std::out_of_range("no operation " + std::string(id));
  return FindOperation(id.substr(0, dot), id.substr(dot + 1));
}

namespace {
std::vector<std::string_view> Segments(std::string_view path) {
  // The views point into path, which must outlive them. Empty segments are kept: "a//b" gives
  // three, and an empty path gives one.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const auto slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return out;
    start = slash + 1;
  }
}
bool IsParameter(std::string_view segment) { return segment.size() > 2 && segment.front() == '{' && segment.back() == '}'; }
}  // namespace

const Operation* Route(std::string_view method, std::string_view path) {
  const auto want = Segments(path);
  const Operation* best = nullptr;
  std::vector<bool> bestLiterals;
  for (const auto& op : Operations()) {
    if (op.method != method) continue;
    const auto route = Segments(op.route);
    if (route.size() != want.size()) continue;
    // For "users/me", the route "users/{id}" gives {true, false} and "users/me" gives {true,
    // true}, which compares greater and wins whatever the table order. On a tie the earlier row
    // stays.
    std::vector<bool> literals;
    bool match = true;
    for (std::size_t i = 0; i < route.size() && match; ++i) {
      const bool parameter = IsParameter(route[i]);
      match = parameter || route[i] == want[i];
      literals.push_back(!parameter);
    }
    // A literal segment wins over a parameter at the first place where two routes differ.
    if (match && (!best || literals > bestLiterals)) {
      best = &op;
      bestLiterals = std::move(literals);
    }
  }
  return best;
}

}  // namespace OmbrelTest
