#pragma once
// An in-process cpp-httplib back end for the sample client: each path value names a scripted
// answer (status, body, content type, extra headers), so one route serves every row of a table.

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OmbrelApi::Sample {

struct Scripted {
  Scripted() = default;
  Scripted(int s, std::string b, std::string type = "application/json",
           std::vector<std::pair<std::string, std::string>> extra = {})
      : status(s), body(std::move(b)), contentType(std::move(type)), headers(std::move(extra)) {}
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

class LocalBackend {
 public:
  LocalBackend() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      Scripted s;
      {
        std::lock_guard lock(mutex_);
        ++hits_;
        auto it = script_.find(req.matches.size() > 1 ? req.matches[1].str() : req.path);
        if (it == script_.end()) it = script_.find(req.path);
        if (it != script_.end()) s = it->second;
      }
      res.status = s.status;
      for (const auto& [k, v] : s.headers) res.set_header(k, v);
      if (!s.body.empty()) res.set_content(s.body, s.contentType);
    };
    server_.set_tcp_nodelay(true);  // else each answer waits for a delayed acknowledgement
    server_.Get(R"(/portals/([^/]+)/balance)", handler);
    server_.Post(R"(/character/([^/]+)/nickname)", handler);
    server_.Patch(R"(/quests/([^/]+)/touch)", handler);
    server_.Delete(R"(/resources/([^/]+))", handler);
    server_.Get("/balance", handler);
    server_.Get("/leaderboard/protectors", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalBackend() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void Set(const std::string& key, Scripted s) {
    std::lock_guard lock(mutex_);
    script_[key] = std::move(s);
  }
  int Hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
  }
  httplib::Server& Server() { return server_; }

 private:
  httplib::Server server_;
  mutable std::mutex mutex_;
  std::map<std::string, Scripted> script_;
  int hits_ = 0;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace OmbrelApi::Sample
