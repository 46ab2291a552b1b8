/*
 * Reports sessions and events to an analytics server through one persistent component. Awake
 * claims the shared instance slot and creates the HTTP client, then Start opens a session, whose
 * id is kept in _sessionId for later event and end calls. The void methods launch the matching
 * coroutine and drop its result; the coroutines send through SendRequestAsync and give success as
 * a bool. An event send also leaves its HTTP status in _lastResponseStatusCode, from which
 * LogEventAsync decides whether to open a new session and retry.
 */
#include "framework/analytics/Analytics.h"

#include <fmt/format.h>

#include <limits>

#include "framework/analytics/AnalyticsProtocol.h"
#include "framework/services/BuildSettings.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/DeviceInfo.h"

namespace Ombrel::Analytics {
namespace {

// The slot is a static inside a function, so it is created on first use and does not depend on the
// order in which globals are set up.
engine::Ref<Analytics>& InstanceSlot() {
  static engine::Ref<Analytics> instance;
  return instance;
}

bool& OffLogged() {
  static bool logged = false;
  return logged;
}

// Prefers the client's own message and falls back to the name of the error code.
std::string Describe(const engine::http::Response& r) {
  return r.errorMessage.empty() ? engine::http::ToString(r.error) : r.errorMessage;
}

// Separates a request that got no answer from one answered with a failing status; callers test
// this first, since a status means nothing without an answer.
bool NoAnswer(const engine::http::Response& r) { return r.error != engine::http::Error::None; }

}  // namespace

Analytics::Analytics() {
  static bool listening = false;
  // The listener is added once per process, however many instances are made. It captures nothing,
  // so it stays valid after the instance that added it is gone.
  if (!listening) {
    listening = true;
    // A fresh engine is a fresh run: no instance, and the "off" line may show again.
    engine::Engine::AddResetListener([] {
      InstanceSlot().Reset();
      OffLogged() = false;
    });
  }
  // The settings are copied into members here, so a later change of BuildSettings does not reach
  // an existing instance.
  const auto& settings = BuildSettings::Current();
  baseUrl = settings.analyticsUrl;
  analyticsKey = settings.analyticsKey;
  ipInfoUrl = settings.ipInfoUrl;
}

Analytics::~Analytics() = default;

engine::Ref<Analytics> Analytics::Instance() { return InstanceSlot(); }

void Analytics::Awake() {
  auto& instance = InstanceSlot();
  if (instance && instance.Get() != this) {
    // The first instance wins. The flag keeps Start from opening a second session should it still
    // run on the object being destroyed, and no client is created for it.
    _duplicate = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<Analytics>(this);
  engine::Object::DontDestroyOnLoad(gameObject());
  engine::http::ClientOptions options;
  options.workers = 2;
  options.dispatcher = [](std::function<void()> work) { engine::Engine::Post(std::move(work)); };
  // The key is added per request, to analytics requests only: the country look-up goes
  // through the same client and must never see it.
  _httpClient = std::make_unique<engine::http::HttpClient>(std::move(options));
}

void Analytics::Start() {
  if (_duplicate) return;
  StartSession();
}

// From here on SendRequestAsync throws instead of sending.
void Analytics::OnDestroy() { _httpClient.reset(); }

// Besides answering, this writes the "off" line, at most once per engine run.
bool Analytics::IsOff() const {
  if (!baseUrl.empty()) return false;
  if (!OffLogged()) {
    OffLogged() = true;
    engine::Debug::Log("Analytics is off: no analytics address is set");
  }
  return true;
}

std::string Analytics::SessionPath(const std::string& sessionId, const char* leaf) const {
  // The id comes from the server, so it is encoded: a slash in it would otherwise add a path
  // segment.
  return baseUrl + "/game-analytics/session/" + EncodePathSegment(sessionId) + leaf;
}

std::string Analytics::PositionToString(const glm::vec3& p) { return Ombrel::Analytics::PositionToString(p.x, p.y, p.z); }

// Forget lets the coroutine run on without anyone awaiting it, so callers who need the outcome use
// the Async form.
void Analytics::StartSession() { StartSessionAsync().Forget(); }

void Analytics::LogEvent(std::string eventType, std::optional<Models::EventData> eventData) {
  LogEventAsync(std::move(eventType), std::move(eventData)).Forget();
}

void Analytics::EndSession(std::string reason) { EndSessionAsync(std::move(reason)).Forget(); }

// Strings are taken by value because the coroutine can outlast the caller's temporaries. A
// transport failure comes back inside the Response, while a missing client throws when the task is
// awaited.
engine::Task<engine::http::Response> Analytics::SendRequestAsync(std::string url, std::string method,
                                                                 std::string payload, bool withKey,
                                                                 bool readBody) {
  if (!_httpClient) throw std::runtime_error("The analytics client has been disposed");
  engine::http::Request request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.timeout = requestTimeout;
  // Connecting may take at most 10 seconds and never more than the whole request: a timeout of 30
  // s gives 10 s, one of 5 s gives 5 s.
  request.connectTimeout = std::min(requestTimeout, std::chrono::milliseconds(10000));
  request.maxResponseBytes = maxResponseBytes;
  if (withKey) request.headers.emplace_back("x-analytics-key", analyticsKey);
  if (!readBody) {
    // The body is never read, so its size cannot matter.
    request.maxResponseBytes = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    // Returning false declines the body once the headers are in; callers that pass readBody as
    // false use only the error and the status.
    request.onHeaders = [](int, const engine::http::Headers&) { return false; };
  }
  if (!payload.empty()) {
    request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    request.body = std::move(payload);
  }
  // Bridges the client's callback to co_await: the callback sets the result, which resumes the
  // coroutine.
  engine::TaskCompletionSource<engine::http::Response> done;
  // Counted before Send, so that even an immediate callback cannot take the count below zero. The
  // callback holds its own reference to the counter and does not touch this object, which may be
  // gone by then.
  ++*_pending;
  _httpClient->Send(std::move(request), [done, pending = _pending](engine::http::Response response) mutable {
    // Lowered before the result is set, so a resumed coroutine no longer finds its own request in
    // the count.
    --*pending;
    done.TrySetResult(std::move(response));
  });
  co_return co_await done.GetTask();
}

// A failed request, an error status, an unreadable answer and an empty country all give "unknown".
// Exceptions from the send itself pass to the caller.
engine::Task<std::string> Analytics::GetCountryCodeAsync() {
  if (ipInfoUrl.empty()) co_return "unknown";
  auto response = co_await SendRequestAsync(ipInfoUrl, "GET", "", /*withKey=*/false);
  if (response.error != engine::http::Error::None) {
    engine::Debug::LogError("Failed to get country code: " + Describe(response));
    co_return "unknown";
  }
  if (!response.Succeeded()) co_return "unknown";
  try {
    auto info = Models::ParseIpInfoResponse(response.body);
    if (!info.Country.empty()) co_return info.Country;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Failed to get country code: ") + e.what());
  }
  co_return "unknown";
}

// Gives true only once the server has returned a usable id. Until then _sessionId is untouched, so
// a failed restart keeps the old id and the next event answered with 404 tries again.
engine::Task<bool> Analytics::StartSessionAsync() {
  if (IsOff()) co_return false;

  std::string country = "unknown";
  if (sendCountry) {
    try {
      country = co_await GetCountryCodeAsync();
    } catch (const engine::OperationCanceledException&) {
      // Cancellation must not be mistaken for a failed look-up, or the session would start anyway.
      throw;
    } catch (const std::exception& e) {
      engine::Debug::LogWarning(std::string("Failed to get country code, using 'unknown': ") + e.what());
      country = "unknown";
    }
  } else {
    // "none" means that no look-up was made, as opposed to "unknown" for one that failed.
    country = "none";
  }

  // Building the body may fail (text that is not UTF-8); that fails the operation itself.
  std::string buildWarning;
  auto dto = BuildStartSessionDto(engine::Device::Facts(), country, {hashDeviceId, sendDeviceId}, &buildWarning);
  if (!buildWarning.empty()) engine::Debug::LogWarning(buildWarning);
  std::string body = Models::Serialize(Models::ToJson(dto));

  try {
    auto response = co_await SendRequestAsync(baseUrl + "/game-analytics/session/start", "POST", std::move(body), true);
    if (response.error != engine::http::Error::None) {
      engine::Debug::LogError("Exception starting analytics session: " + Describe(response));
      co_return false;
    }
    if (!response.Succeeded()) {
      engine::Debug::LogError(fmt::format("Failed to start analytics session: {}", StatusName(response.status)));
      engine::Debug::LogError("Response: " + response.body);
      co_return false;
    }
    auto answer = Models::ParseStartSessionResponse(response.body);
    // A 2xx answer without an id opens no session.
    if (!answer.id || answer.id->empty()) {
      engine::Debug::LogError("Failed to start analytics session: the answer has no session id");
      co_return false;
    }
    _sessionId = *answer.id;
    engine::Debug::Log("Analytics session started: " + *_sessionId);
    co_return true;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Exception starting analytics session: ") + e.what());
    co_return false;
  }
}

// The session id is a copy, because _sessionId may be replaced or cleared while the request is
// under way. The body is built outside the try, so a failure there reaches the caller as an
// exception instead of false.
engine::Task<bool> Analytics::SendEventToSessionAsync(std::string sessionId, std::string eventType,
                                                      std::optional<Models::EventData> eventData) {
  Models::Event event{eventType, std::move(eventData)};
  std::string body = Models::Serialize(Models::ToJson(event));
  try {
    auto response = co_await SendRequestAsync(SessionPath(sessionId, "/event"), "POST", std::move(body), true,
                                            /*readBody=*/false);
    if (NoAnswer(response)) {
      // No answer: this send has no status, so an earlier 404 cannot trigger a restart.
      _lastResponseStatusCode = 0;
      engine::Debug::LogError("Exception logging analytics event: " + Describe(response));
      co_return false;
    }
    _lastResponseStatusCode = response.status;
    if (response.Succeeded()) {
      engine::Debug::Log("Analytics event logged: " + eventType);
      co_return true;
    }
    engine::Debug::LogError(fmt::format("Failed to log analytics event: {}", StatusName(response.status)));
    co_return false;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    // Cleared for the same reason as when no answer arrives: an old 404 must not count for this
    // send.
    _lastResponseStatusCode = 0;
    engine::Debug::LogError(std::string("Exception logging analytics event: ") + e.what());
    co_return false;
  }
}

engine::Task<bool> Analytics::LogEventAsync(std::string eventType, std::optional<Models::EventData> eventData) {
  if (baseUrl.empty()) {
    // Called only for its log line; the result is already known.
    IsOff();
    co_return false;
  }
  if (!_sessionId || _sessionId->empty()) {
    engine::Debug::LogWarning("Cannot log event: No active session");
    co_return false;
  }
  // Type and data are passed as copies, since the retry below may need them again.
  bool sent = co_await SendEventToSessionAsync(*_sessionId, eventType, eventData);
  // Only a 404 leads to a retry, and only one: the event is sent again under the new id and that
  // result is returned even if it is another 404, so this cannot loop.
  if (!sent && autoRestartSession && _lastResponseStatusCode == 404) {
    engine::Debug::Log("Session appears to be invalid (404), attempting to start a new session and retry...");
    if (co_await StartSessionAsync()) {
      co_return co_await SendEventToSessionAsync(*_sessionId, eventType, std::move(eventData));
    }
  }
  if (sent) engine::Debug::Log("Analytics event sent: " + eventType);
  co_return sent;
}

engine::Task<bool> Analytics::EndSessionAsync(std::string reason) {
  if (!_sessionId || _sessionId->empty()) {
    engine::Debug::LogWarning("Cannot end session: No active session");
    co_return false;
  }
  try {
    // The copy keeps the id for the log line after the await. Unlike in the start and event calls,
    // the body is built inside the try, so a reason that cannot be serialized is logged and gives
    // false.
    std::string id = *_sessionId;
    std::string body = Models::Serialize(Models::ToJson(Models::EndSessionDto{reason}));
    auto response = co_await SendRequestAsync(SessionPath(id, "/end"), "POST", std::move(body), true, /*readBody=*/false);
    if (NoAnswer(response)) {
      engine::Debug::LogError("Exception ending analytics session: " + Describe(response));
      co_return false;
    }
    if (!response.Succeeded()) {
      engine::Debug::LogError(fmt::format("Failed to end analytics session: {}", StatusName(response.status)));
      co_return false;
    }
    engine::Debug::Log("Analytics session ended: " + id);
    // Cleared only after the server accepted the end, so a failed call can be repeated; afterwards
    // LogEventAsync refuses events until a new session starts.
    _sessionId.reset();
    co_return true;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Exception ending analytics session: ") + e.what());
    co_return false;
  }
}

}  // namespace Ombrel::Analytics
