/*
 * Request handlers on the HTTP library's threads and the test's own thread share the recorded data
 * under one mutex. The accessors return copies, so a caller holds a snapshot that later requests
 * don't change.
 */
#pragma once
// A real analytics server on a free loopback port: it opens sessions, records every event
// posted to them (in arrival order) and the sessions' ends.

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace playtest {

class LocalAnalytics {
 public:
  LocalAnalytics() {
    server_.Post("/game-analytics/session/start", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++sessions_;
      res.set_content(R"({"id":"play-)" + std::to_string(sessions_) + R"(","startedAt":"2030-01-01T00:00:00Z"})", "application/json");
    });
    server_.Post(R"(/game-analytics/session/(.+)/event)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // Parsing without exceptions keeps a malformed body as a discarded value, so it still has
      // its place in the order and Types shows it as "?".
      events_.push_back(nlohmann::json::parse(req.body, nullptr, false));
      res.set_content("{}", "application/json");
    });
    server_.Post(R"(/game-analytics/session/(.+)/end)", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++ends_;
      res.set_content("{}", "application/json");
    });
    // Binding happens before the thread starts, so the port is known once the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to about half a second for the listening loop to start.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalAnalytics() {
    // Stopping makes the listening call return; joining first would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<nlohmann::json> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<nlohmann::json> Events(const std::string& type) const {
    std::vector<nlohmann::json> out;
    // Events() takes the lock itself; the mutex is not recursive, so this method must not hold it.
    for (auto& e : Events())
      if (e.is_object() && e.value("type", "") == type) out.push_back(e);
    return out;
  }
  // Event types in arrival order.
  std::vector<std::string> Types() const {
    std::vector<std::string> out;
    for (auto& e : Events()) out.push_back(e.is_object() ? e.value("type", "") : "?");
    return out;
  }
  int Sessions() const {
    std::lock_guard lock(mutex_);
    return sessions_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<nlohmann::json> events_;
  int sessions_ = 0;
  int ends_ = 0;
};

}  // namespace playtest
