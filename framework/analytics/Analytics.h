#pragma once
// The analytics session client: opens a session with the analytics server on its first
// frame and posts the game's named events into it. One per run, kept across scene loads.
// Every call is fire-and-forget for the features; failures are logged, never thrown.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "framework/analytics/AnalyticsModels.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/http/HttpClient.h"

namespace Ombrel::Analytics {

class Analytics : public engine::MonoBehaviour {
 public:
  // Defaults come from the build's settings (BuildSettings::Current()).
  Analytics();
  ~Analytics() override;

  // Settings, set before the component joins its object.
  std::string baseUrl;
  std::string analyticsKey;
  std::string ipInfoUrl;  // the country look-up; empty: the country is "unknown"
  bool hashDeviceId = false;
  bool sendDeviceId = true;
  bool sendCountry = true;
  bool autoRestartSession = true;
  std::chrono::milliseconds requestTimeout{10000};
  std::size_t maxResponseBytes = 64 * 1024;

  // The first instance created; stays set after it is destroyed (then it tests empty).
  static engine::Ref<Analytics> Instance();
  const std::optional<std::string>& SessionId() const { return _sessionId; }

  void LogEvent(std::string eventType, std::optional<Models::EventData> eventData = std::nullopt);
  engine::Task<bool> LogEventAsync(std::string eventType, std::optional<Models::EventData> eventData = std::nullopt);
  void StartSession();
  engine::Task<bool> StartSessionAsync();
  void EndSession(std::string reason = "normal");
  engine::Task<bool> EndSessionAsync(std::string reason = "normal");

  static std::string PositionToString(const glm::vec3& position);

  // Status of the last answer to an event post; 0 when the last post got no answer.
  int LastResponseStatusCode() const { return _lastResponseStatusCode; }
  // Requests sent and not yet answered.
  int PendingRequests() const { return *_pending; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // An analytics request carries the access key; the country look-up does not. Without
  // `readBody` the transfer ends once the status is known: event and end answers are
  // judged by their status alone.
  engine::Task<engine::http::Response> SendRequestAsync(std::string url, std::string method, std::string payload,
                                                        bool withKey, bool readBody = true);
  engine::Task<bool> SendEventToSessionAsync(std::string sessionId, std::string eventType,
                                             std::optional<Models::EventData> eventData);
  engine::Task<std::string> GetCountryCodeAsync();
  // Logs once per run that analytics is off when no address is set; true when it is off.
  bool IsOff() const;
  std::string SessionPath(const std::string& sessionId, const char* leaf) const;

  std::optional<std::string> _sessionId;
  std::unique_ptr<engine::http::HttpClient> _httpClient;
  int _lastResponseStatusCode = 0;
  std::shared_ptr<int> _pending = std::make_shared<int>(0);
  bool _duplicate = false;
};

}  // namespace Ombrel::Analytics
