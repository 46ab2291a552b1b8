/*
 * Runs an HTTP server on a loopback port and answers from the operation table, so that a client
 * can be tried against chosen statuses, bodies and transport faults. A request is recorded,
 * control segments are taken off the front of its path, the rest is routed to an operation, and a
 * reply is picked, altered and sent. Server threads and the test's own thread share the recorded
 * requests, the configured answers and the stop flag under one mutex. The constructor returns once
 * the server runs; the destructor wakes stalled handlers before it stops the server and joins its
 * thread.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "tests/backend_server/BackEnd.h"

namespace OmbrelTest {

namespace {

struct Controls {
  std::optional<int> status;
  std::string body = "canned";
  std::string mode;
  std::size_t size = 16u << 20;
};

// Takes the control segments off the front of a raw path.
Controls TakeControls(std::string_view& path) {
  // For "/_status/404/_body/null/api/x" the first pass sets status 404 and leaves
  // "/_body/null/api/x", the second sets the body kind, and "api" ends the loop. An unknown name
  // with an underscore also ends it and stays in the path.
  Controls c;
  while (true) {
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.substr(0, 1) != "_") break;
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) break;
    const std::string_view name = rest.substr(0, slash);
    rest.remove_prefix(slash + 1);
    const auto end = rest.find('/');
    // A number that does not parse makes std::stoi or std::stoull throw, which the constructor's
    // handler turns into a 400.
    const std::string value(rest.substr(0, end));
    if (name == "_status")
      c.status = std::stoi(value);
    else if (name == "_body")
      c.body = value;
    else if (name == "_mode")
      c.mode = value;
    else if (name == "_size")
      c.size = std::stoull(value);
    else
      break;
    path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  return c;
}

void ApplyBody(Reply& r, const std::string& kind) {
  if (kind == "canned") return;
  // Every kind but "canned" starts out as JSON; "none" and "text" then replace the content type,
  // and an unknown kind throws and ends as a 400.
  r.contentType = "application/json";
  if (kind == "null")
    r.body = "null";
  else if (kind == "empty")
    r.body.clear();
  else if (kind == "none") {
    r.body.clear();
    r.contentType.clear();
  } else if (kind == "text") {
    r.body = "This is not JSON.";
    r.contentType = "text/plain; charset=utf-8";
  } else if (kind == "string")
    r.body = "\"a string\"";
  else if (kind == "array")
    r.body = "[]";
  else if (kind == "object")
    r.body = "{}";
  else if (kind == "broken")
    r.body = "{\"message\":";
  else
    throw std::invalid_argument("no body kind " + kind);
}

}  // namespace

struct LocalBackEnd::Impl {
  std::string basePath;
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::vector<Received> requests;
  std::map<std::string, Reply> answers;  // by operation id

  void Handle(const httplib::Request& req, httplib::Response& res) {
    Received got{req.method, req.target, {}, req.body};
    for (const auto& [k, v] : req.headers) got.headers.emplace_back(k, v);
    {
      // Recorded before routing, so a request with no route or a bad control still counts.
      std::lock_guard lock(mutex);
      requests.push_back(got);
    }
    std::string_view target = req.target;
    std::string_view path = target.substr(0, target.find('?'));
    const Controls c = TakeControls(path);
    if (path.substr(0, basePath.size()) != basePath) return NoRoute(res);
    path.remove_prefix(basePath.size());
    const Operation* op = Route(req.method, path);
    if (!op) return NoRoute(res);

    Reply reply;
    {
      std::lock_guard lock(mutex);
      auto it = answers.find(op->Id());
      // A status in the URL outranks a configured answer; with neither, the first documented
      // success is sent.
      if (it != answers.end() && !c.status)
        reply = it->second;
      else
        reply = CannedReply(*op, c.status.value_or(op->success.front()));
    }
    // The body control changes a configured answer too, and leaves its status and headers alone.
    ApplyBody(reply, c.body);
    // A 204 or 304 has no content: bytes sent after its head would be read as the next answer.
    if (reply.status == 204 || reply.status == 304) {
      reply.body.clear();
      reply.contentType.clear();
    }
    res.status = reply.status;
    res.set_header("X-Operation", op->Id());
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);

    if (c.mode == "stall") {
      // The wait releases the mutex, so other requests go on. It ends after 60 seconds or when the
      // destructor sets stopping, and the reply is then sent as usual.
      std::unique_lock lock(mutex);
      stopped.wait_for(lock, std::chrono::seconds(60), [&] { return stopping; });
    } else if (c.mode == "flood") {
      for (int i = 0; i < 10000; ++i) res.set_header("X-Flood-" + std::to_string(i), std::to_string(i));
    } else if (c.mode == "truncate") {
      // The provider runs after Handle has returned, so it shares ownership of a copy instead of
      // referring to the local reply.
      auto body = std::make_shared<std::string>(reply.body);
      // For the body "null" this promises 104 bytes, and 2 are sent before the provider gives up.
      const std::size_t claimed = body->size() + 100;
      res.set_content_provider(claimed, reply.contentType, [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // the connection closes short of the promised length
        sink.write(body->data(), body->size() / 2);
        return true;
      });
      return;
    } else if (c.mode == "trickle") {
      auto body = std::make_shared<std::string>(reply.body);
      res.set_content_provider(body->size(), reply.contentType, [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (IsStopping()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sink.write(body->data() + offset, 1);
        return true;
      });
      return;
    } else if (c.mode == "huge") {
      auto body = std::make_shared<std::string>(reply.body);
      const std::size_t pad = c.size;
      // Leading spaces are legal JSON whitespace, so a padded JSON body still decodes to the same
      // value.
      res.set_content_provider(pad + body->size(), reply.contentType,
                               [this, body, pad](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (IsStopping()) return false;
                                 static const std::string spaces(64 * 1024, ' ');
                                 if (offset < pad) {
                                   // With a pad of 100000 the writes are 65536 and then 34464
                                   // spaces, so the body begins exactly at offset pad.
                                   sink.write(spaces.data(), std::min(spaces.size(), pad - offset));
                                 } else {
                                   sink.write(body->data() + (offset - pad), body->size() - (offset - pad));
                                 }
                                 return true;
                               });
      return;
    } else if (!c.mode.empty()) {
      throw std::invalid_argument("no mode " + c.mode);
    }
    // set_content would write a Content-Type header even for an empty type, so the body is
    // assigned directly.
    if (reply.contentType.empty())
      res.body = reply.body;
    else
      res.set_content(reply.body, reply.contentType.c_str());
  }

  bool IsStopping() const {
    std::lock_guard lock(mutex);
    return stopping;
  }

  static void NoRoute(httplib::Response& res) {
    res.status = 404;
    // Tells a missing route from an operation that answers 404 itself.
    res.set_header("X-Operation", "none");
    res.set_content("No route here.", "text/plain");
  }
};

LocalBackEnd::LocalBackEnd(std::string basePath) : impl_(std::make_unique<Impl>()) {
  // Both slashes are guaranteed from here on: "api" becomes "/api/", and an empty path becomes
  // "/".
  if (basePath.empty() || basePath.front() != '/') basePath.insert(0, "/");
  if (basePath.back() != '/') basePath.push_back('/');
  impl_->basePath = basePath;
  impl_->server.set_tcp_nodelay(true);
  impl_->server.set_keep_alive_max_count(100);
  // One handler for every request: it routes on the raw target itself.
  impl_->server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    try {
      impl_->Handle(req, res);
    } catch (const std::exception& e) {  // a control segment the server does not know
      // A fresh response drops the headers that Handle had set before it threw.
      res = httplib::Response();
      res.status = 400;
      res.set_content(std::string("Bad control: ") + e.what(), "text/plain");
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the local back end cannot listen on 127.0.0.1");
  // The port is bound already, so only the accept loop runs on the thread. Waiting for
  // is_running() keeps a quick destructor from calling stop() before the loop has begun.
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalBackEnd::~LocalBackEnd() {
  {
    // Set under the mutex, so a stalled handler cannot miss the wake-up between testing the flag
    // and going to sleep.
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  impl_->server.stop();
  impl_->thread.join();
}

std::string LocalBackEnd::BaseUrl(std::string_view controls) const {
  std::string url = "http://127.0.0.1:" + std::to_string(port_);
  if (!controls.empty()) {
    url += "/";
    url += controls;
    // The base path brings its own leading slash: "_status/404/" gives "/_status/404/api/" without
    // a double slash, which would break the prefix test in Handle.
    if (url.back() == '/') url.pop_back();
  }
  return url + impl_->basePath;
}

void LocalBackEnd::Answer(const Operation& op, Reply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[op.Id()] = std::move(reply);
}

void LocalBackEnd::Answer(const Operation& op, int status) { Answer(op, CannedReply(op, status)); }

void LocalBackEnd::ClearAnswers() {
  std::lock_guard lock(impl_->mutex);
  impl_->answers.clear();
}

std::vector<Received> LocalBackEnd::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t LocalBackEnd::RequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

}  // namespace OmbrelTest
