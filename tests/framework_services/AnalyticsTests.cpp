// The analytics client against real HTTP servers on 127.0.0.1: one plays the analytics
// server, a second one the country look-up.
#include <gtest/gtest.h>

#include <locale>
#include <httplib.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "framework/analytics/Analytics.h"
#include "framework/analytics/AnalyticsProtocol.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/DeviceInfo.h"

using namespace std::chrono_literals;
using Ombrel::Analytics::Analytics;
using Ombrel::Analytics::Models::EventData;
using engine::LogType;

namespace {

// A distinctive text, so the tests can search headers and log messages for it and notice a leak.
constexpr const char* kKey = "abcde-fghij";

// One recorded request. It is a full copy, so it stays valid after the server has finished with
// the original.
struct Seen {
  std::string method;
  std::string target;  // as sent, before decoding
  std::string body;
  httplib::Headers headers;
  bool HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// One scripted reply. The delay is waited out on the server side, which lets a test hold an answer
// past the client's timeout.
struct Answer {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};
};

// A real HTTP server on a free loopback port, recording every routed request and answering
// from per-route scripts (default answers when a script runs dry).
class LocalServer {
 public:
  LocalServer() {
    // The port is bound before the thread starts, so Url() is right as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to about half a second for the server to listen, so that no test sends a request
    // too early.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  ~LocalServer() {
    // stop() makes the listening call return. Joining without it would wait forever, and
    // destroying a thread that was not joined would end the program.
    server_.stop();
    thread_.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Routes `pattern` (a regex on the decoded path) to a script of answers.
  void Route(const std::string& method, const std::string& pattern, std::function<Answer()> fallback) {
    // Runs on a server thread while the test thread reads the records and adds scripts, so both
    // containers are touched under the mutex.
    auto handler = [this, pattern, fallback](const httplib::Request& req, httplib::Response& res) {
      Answer a;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(Seen{req.method, req.target, req.body, req.headers});
        // Scripts are found by the pattern text, so Script must be given exactly the string that
        // Route was given.
        auto& queue = scripts_[pattern];
        if (!queue.empty()) {
          a = queue.front();
          queue.pop_front();
        } else {
          // Called with the mutex held, so a fallback must not call Script or Requests on the same
          // server: the mutex is not recursive.
          a = fallback();
        }
      }
      // Sleeps after the lock is released. Otherwise a delayed answer would block Requests and
      // every other route for as long as it waits.
      if (a.delay.count() > 0) std::this_thread::sleep_for(a.delay);
      res.status = a.status;
      res.set_content(a.body, "application/json");
    };
    if (method == "GET") server_.Get(pattern, handler);
    else server_.Post(pattern, handler);
  }
  // Adds to the end of the queue, so answers left unused by one step are served to the next
  // request on that route.
  void Script(const std::string& pattern, std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    for (auto& a : answers) scripts_[pattern].push_back(std::move(a));
  }

  // Returns copies whose raw target contains the given text; an empty text matches them all. The
  // session routes hold regular expressions, so tests search for "/event" or "/end" instead of the
  // pattern.
  std::vector<Seen> Requests(const std::string& targetPart = "") const {
    std::lock_guard lock(mutex_);
    std::vector<Seen> out;
    for (auto& s : seen_)
      if (s.target.find(targetPart) != std::string::npos) out.push_back(s);
    return out;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
  std::map<std::string, std::deque<Answer>> scripts_;
};

const std::string kStart = "/game-analytics/session/start";
const std::string kEvent = R"(/game-analytics/session/(.+)/event)";
const std::string kEnd = R"(/game-analytics/session/(.+)/end)";

// Runs the client against two local servers with default answers that succeed: a session start
// gives the ids s-1, s-2 and so on, and the country is SG. A test scripts just the answers that
// should differ. Since answers take real time and the client works in engine frames, the helpers
// below tick and sleep in turn.
class AnalyticsClient : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Device::ResetFacts();
    engine::Device::Facts().buildGUID = "000003e9deadbeefdeadbeefdeadbeef";
    engine::Device::Facts().deviceUniqueIdentifier = "machine-42";
    analytics_.Route("POST", kStart, [this] {
      // Counted on a server thread, hence the atomic. The number makes a restarted session
      // recognisable by its id.
      int n = ++starts_;
      return Answer{200, R"({"id":"s-)" + std::to_string(n) + R"(","startedAt":"2030-01-01T00:00:00Z"})"};
    });
    analytics_.Route("POST", kEvent, [] { return Answer{200, "{}"}; });
    analytics_.Route("POST", kEnd, [] { return Answer{200, "{}"}; });
    country_.Route("GET", "/json", [] { return Answer{200, R"({"ip":"127.0.0.1","city":"x","country":"SG"})"}; });
  }
  void TearDown() override {
    // Destroys the client before the servers, which are members and go after TearDown.
    engine::Engine::Reset();
    engine::Device::ResetFacts();
  }

  // Creates a client that points at the local servers. The extra configuration runs last, so it
  // can override any of these settings, and it is in place before the first frame sends the start
  // request.
  Analytics* Make(const std::function<void(Analytics&)>& configure = {}) {
    auto* go = engine::GameObject::Create("Analytics");
    return go->AddConfiguredComponent<Analytics>([&](Analytics& a) {
      a.baseUrl = analytics_.Url();
      a.analyticsKey = kKey;
      a.ipInfoUrl = country_.Url() + "/json";
      a.requestTimeout = 3000ms;
      if (configure) configure(a);
    });
  }

  // Runs frames (with a little real time for the servers) until `done` holds.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    // The limit is real time, while each tick advances the engine by a sixtieth of a second. The
    // condition is tested first, so one that already holds costs no frame.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine::Engine::Tick(1.0 / 60.0);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Ticks instead of blocking, because completions are delivered in engine frames: a plain wait on
  // this thread would keep the task from ever finishing.
  template <class T>
  T Await(const engine::Task<T>& task) {
    EXPECT_TRUE(RunUntil([&] { return task.IsDone(); })) << "task did not finish";
    return task.Result();
  }

  Analytics* Started(const std::function<void(Analytics&)>& configure = {}) {
    auto* a = Make(configure);
    // The reference turns false if the component is destroyed while the frames run, where the raw
    // pointer would dangle.
    auto ref = engine::Ref<Analytics>(a);
    EXPECT_TRUE(RunUntil([&] { return ref && ref->SessionId().has_value(); }));
    return a;
  }

  LocalServer analytics_;
  LocalServer country_;
  std::atomic<int> starts_{0};
};

}  // namespace

TEST_F(AnalyticsClient, FirstFrameStartsASessionWithTheDescribedBodyAndTheKey) {
  engine::LogCapture log;
  auto* a = Started();
  EXPECT_EQ(a->SessionId(), "s-1");
  EXPECT_TRUE(log.Contains("Analytics session started: s-1", LogType::Log));

  auto starts = analytics_.Requests(kStart);
  ASSERT_EQ(starts.size(), 1u);
  const auto& req = starts[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.Header("x-analytics-key"), kKey);
  // Compares just the start of the header, so an added charset does not matter.
  EXPECT_EQ(req.Header("Content-Type").rfind("application/json", 0), 0u);
  auto body = nlohmann::ordered_json::parse(req.body);
  std::vector<std::string> members;
  // The ordered parser keeps the members as they were sent, so their order is checked as well.
  for (auto& [k, v] : body.items()) members.push_back(k);
  EXPECT_EQ(members, (std::vector<std::string>{"app", "device", "geo", "props"}));
  const auto& facts = engine::Device::Facts();
  EXPECT_EQ(body["app"]["build"], 1);
  EXPECT_EQ(body["app"]["platform"], "unknown");
  EXPECT_EQ(body["app"]["version"], facts.appVersion);
  EXPECT_EQ(body["device"]["id"], "machine-42");
  EXPECT_EQ(body["device"]["cpuCores"], facts.processorCount);
  EXPECT_EQ(body["device"]["ram"], facts.systemMemorySize);
  EXPECT_EQ(body["device"]["screen"]["w"], facts.screenWidth);
  EXPECT_EQ(body["geo"]["country"], "SG");
  EXPECT_EQ(body["props"]["deviceTier"],
            Ombrel::Analytics::DetermineDeviceTier(facts.systemMemorySize, facts.processorCount));

  // The country look-up is a plain GET that never carries the key.
  auto lookups = country_.Requests();
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].method, "GET");
  EXPECT_FALSE(lookups[0].HasHeader("x-analytics-key"));
  for (auto& h : lookups[0].headers) EXPECT_EQ(h.second.find(kKey), std::string::npos) << h.first;
  // Nor does the log.
  for (auto& m : log.Messages()) EXPECT_EQ(m.find(kKey), std::string::npos) << m;
}

TEST_F(AnalyticsClient, EventsGoIntoTheSessionWithTheirData) {
  auto* a = Started();
  engine::LogCapture log;
  EXPECT_TRUE(Await(a->LogEventAsync("portal_check_in", EventData{{"Id", 7}, {"Name", std::string("Merlion")}})));
  EXPECT_TRUE(Await(a->LogEventAsync("boot")));
  auto events = analytics_.Requests("/event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].target, "/game-analytics/session/s-1/event");
  EXPECT_EQ(events[0].Header("x-analytics-key"), kKey);
  EXPECT_EQ(events[0].body, R"({"type":"portal_check_in","data":{"Id":7,"Name":"Merlion"}})");
  // An event without data still sends the member, as null.
  EXPECT_EQ(events[1].body, R"({"type":"boot","data":null})");
  // "logged" comes before "sent" for each event, and the second event begins after the first has
  // finished.
  EXPECT_EQ(log.Messages(LogType::Log),
            (std::vector<std::string>{"Analytics event logged: portal_check_in", "Analytics event sent: portal_check_in",
                                      "Analytics event logged: boot", "Analytics event sent: boot"}));
}

TEST_F(AnalyticsClient, EventBeforeTheStartAnswerIsDropped) {
  // The delay keeps the start request open long enough to log an event without a session.
  analytics_.Script(kStart, {Answer{200, R"({"id":"late"})", 300ms}});
  auto* a = Make();
  engine::Engine::Tick();  // first frame: the start request leaves
  engine::LogCapture log;
  auto early = a->LogEventAsync("early");
  // No request is made for it, so the task is finished at once, without a frame.
  EXPECT_TRUE(early.IsDone());
  EXPECT_FALSE(early.Result());
  EXPECT_TRUE(log.Contains("Cannot log event: No active session", LogType::Warning));
  EXPECT_EQ(a->PendingRequests(), 1);
  auto ref = engine::Ref<Analytics>(a);
  ASSERT_TRUE(RunUntil([&] { return ref->SessionId().has_value(); }));
  EXPECT_EQ(ref->PendingRequests(), 0);
  // Also shows that the event was not kept back and sent once the session opened.
  EXPECT_TRUE(analytics_.Requests("/event").empty());
}

// An event answered with 404 leads to one new session and one second send. The result is that of
// the second send, and another 404 there does not set off a further restart.
TEST_F(AnalyticsClient, NotFoundStartsOneNewSessionAndResendsOnce) {
  struct Case {
    int resendStatus;
    bool result;
  } cases[] = {{200, true}, {404, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resendStatus);
    engine::Engine::Reset();
    // Makes the ids begin at s-1 again in each round, since the counter belongs to the fixture and
    // not to the client.
    starts_ = 0;
    auto* a = Started();
    // The server keeps its records across rounds, so the checks count from here instead of from
    // zero.
    int startsBefore = static_cast<int>(analytics_.Requests(kStart).size());
    int eventsBefore = static_cast<int>(analytics_.Requests("/event").size());
    analytics_.Script(kEvent, {Answer{404, "{}"}, Answer{c.resendStatus, "{}"}});
    engine::LogCapture log;
    EXPECT_EQ(Await(a->LogEventAsync("claim")), c.result);
    EXPECT_EQ(static_cast<int>(analytics_.Requests(kStart).size()), startsBefore + 1);
    auto events = analytics_.Requests("/event");
    ASSERT_EQ(static_cast<int>(events.size()), eventsBefore + 2);
    // The first send goes to the old session and the second to the new one, so the address has to
    // be built anew for the second.
    EXPECT_EQ(events[eventsBefore].target, "/game-analytics/session/s-1/event");
    EXPECT_EQ(events[eventsBefore + 1].target, "/game-analytics/session/s-2/event");
    EXPECT_EQ(a->SessionId(), "s-2");
    EXPECT_TRUE(log.Contains("Session appears to be invalid (404), attempting to start a new session and retry..."));
    EXPECT_TRUE(log.Contains("Failed to log analytics event: NotFound", LogType::Error));
  }
}

// A 500 says nothing about the session, so there is no restart and no second send, and the message
// about a sent event must not appear.
TEST_F(AnalyticsClient, ServerErrorIsNotResentAndNotReportedAsSent) {
  auto* a = Started();
  analytics_.Script(kEvent, {Answer{500, "{}"}});
  engine::LogCapture log;
  EXPECT_FALSE(Await(a->LogEventAsync("claim")));
  EXPECT_EQ(analytics_.Requests("/event").size(), 1u);
  EXPECT_EQ(analytics_.Requests(kStart).size(), 1u);
  EXPECT_TRUE(log.Contains("Failed to log analytics event: InternalServerError", LogType::Error));
  EXPECT_FALSE(log.Contains("Analytics event sent: "));
  EXPECT_EQ(a->LastResponseStatusCode(), 500);
}

// With the option off, a 404 is just a failure: one start and one event request in total.
TEST_F(AnalyticsClient, NoRestartWithoutAutoRestart) {
  auto* a = Started([](Analytics& x) { x.autoRestartSession = false; });
  analytics_.Script(kEvent, {Answer{404, "{}"}});
  EXPECT_FALSE(Await(a->LogEventAsync("claim")));
  EXPECT_EQ(analytics_.Requests(kStart).size(), 1u);
  EXPECT_EQ(analytics_.Requests("/event").size(), 1u);
}

TEST_F(AnalyticsClient, TimedOutSendIsJudgedByItselfNotByAnEarlier404) {
  // The first event leaves 404 as the last status, without a restart because the option is off.
  // The second gets no status at all, as its answer takes 800 ms against a timeout of 200.
  auto* a = Started([](Analytics& x) {
    x.autoRestartSession = false;
    x.requestTimeout = 200ms;
  });
  analytics_.Script(kEvent, {Answer{404, "{}"}, Answer{200, "{}", 800ms}});
  EXPECT_FALSE(Await(a->LogEventAsync("first")));
  EXPECT_EQ(a->LastResponseStatusCode(), 404);
  // Switched on between the two sends, so a client that judged the timeout by the old 404 would
  // now restart and give itself away.
  a->autoRestartSession = true;
  engine::LogCapture log;
  EXPECT_FALSE(Await(a->LogEventAsync("second")));
  EXPECT_TRUE(log.Contains("Exception logging analytics event: ", LogType::Error));
  EXPECT_FALSE(log.Contains("Session appears to be invalid"));
  EXPECT_EQ(analytics_.Requests(kStart).size(), 1u);
  EXPECT_EQ(a->SessionId(), "s-1");
}

// A success status is not enough: the body must be JSON with an id that is not empty. In every
// case here the session stays closed and later events are dropped.
TEST_F(AnalyticsClient, StartAnswersThatOpenNoSession) {
  struct Case {
    Answer answer;
    std::vector<std::string> errors;
  } cases[] = {
      {Answer{200, R"({"startedAt":"t"})"}, {"Failed to start analytics session: the answer has no session id"}},
      {Answer{201, R"({"id":""})"}, {"Failed to start analytics session: the answer has no session id"}},
      {Answer{503, "busy"}, {"Failed to start analytics session: ServiceUnavailable", "Response: busy"}},
      {Answer{200, "not json"}, {"Exception starting analytics session: StartSessionResponseDto: the answer is not JSON"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.body);
    engine::Engine::Reset();
    analytics_.Script(kStart, {c.answer});
    engine::LogCapture log;
    auto* a = Make();
    auto ref = engine::Ref<Analytics>(a);
    // Waits for the errors instead of a session, which is not coming. The 503 case logs two lines,
    // the status and the body, so the count differs by case.
    ASSERT_TRUE(RunUntil([&] { return log.Count(LogType::Error) >= static_cast<int>(c.errors.size()); }));
    EXPECT_EQ(log.Messages(LogType::Error), c.errors);
    EXPECT_FALSE(ref->SessionId().has_value());
    auto dropped = ref->LogEventAsync("after");
    EXPECT_FALSE(Await(dropped));
    EXPECT_TRUE(log.Contains("Cannot log event: No active session", LogType::Warning));
  }
}

// The first answer has over 8000 bytes against a cap of 1024, the second takes 800 ms against a
// timeout of 200. Both must end as a logged exception with no session.
TEST_F(AnalyticsClient, OverLongAndSlowStartAnswersFailCleanly) {
  struct Case {
    Answer answer;
    std::function<void(Analytics&)> configure;
  } cases[] = {
      {Answer{200, R"({"id":"s","pad":")" + std::string(8000, 'x') + R"("})"}, [](Analytics& a) { a.maxResponseBytes = 1024; }},
      {Answer{200, R"({"id":"s"})", 800ms}, [](Analytics& a) { a.requestTimeout = 200ms; }},
  };
  for (const auto& c : cases) {
    engine::Engine::Reset();
    analytics_.Script(kStart, {c.answer});
    engine::LogCapture log;
    auto* a = Make(c.configure);
    auto ref = engine::Ref<Analytics>(a);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Exception starting analytics session: ", LogType::Error); }));
    EXPECT_FALSE(ref->SessionId().has_value());
  }
}

// The event and end answers are judged by their status alone (their body is not read), so
// a body over the cap changes nothing: 2xx succeeds, a 404 still counts as a 404.
TEST_F(AnalyticsClient, OverLongEventAndEndAnswersAreJudgedByTheirStatus) {
  // Well over the 1024 bytes allowed below, while the default start answers stay under it, so
  // sessions can still be opened.
  const std::string big = R"({"pad":")" + std::string(8000, 'x') + R"("})";
  auto* a = Started([](Analytics& x) { x.maxResponseBytes = 1024; });
  engine::LogCapture log;
  analytics_.Script(kEvent, {Answer{200, big}});
  EXPECT_TRUE(Await(a->LogEventAsync("claim")));
  EXPECT_TRUE(log.Contains("Analytics event logged: claim"));
  EXPECT_EQ(a->LastResponseStatusCode(), 200);

  // The 404 sets off a restart with a normal start answer, then the event is sent again and
  // accepted by the 201.
  analytics_.Script(kEvent, {Answer{404, big}, Answer{201, big}});
  EXPECT_TRUE(Await(a->LogEventAsync("again")));
  EXPECT_EQ(analytics_.Requests(kStart).size(), 2u) << "the 404 restarts the session";
  EXPECT_EQ(a->LastResponseStatusCode(), 201);

  analytics_.Script(kEnd, {Answer{200, big}});
  EXPECT_TRUE(Await(a->EndSessionAsync()));
  EXPECT_FALSE(a->SessionId().has_value());
  EXPECT_FALSE(log.Contains("Exception", LogType::Error));
}

TEST_F(AnalyticsClient, SessionIdFromTheServerIsEncodedIntoThePath) {
  // Slash, space and question mark would change the path or begin a query if sent as they are.
  // They become %2F, %20 and %3F, so the id stays one path segment; the dots need no encoding.
  analytics_.Script(kStart, {Answer{200, R"({"id":"../admin x?y"})"}});
  auto* a = Started();
  EXPECT_TRUE(Await(a->LogEventAsync("e")));
  auto events = analytics_.Requests("/event");
  ASSERT_EQ(events.size(), 1u);
  // The target is compared as sent. The route still matches after decoding, because its (.+) also
  // accepts the slash in the id.
  EXPECT_EQ(events[0].target, "/game-analytics/session/..%2Fadmin%20x%3Fy/event");
}

TEST_F(AnalyticsClient, CountryAndDeviceIdOptions) {
  auto* a = Started([](Analytics& x) {
    x.sendCountry = false;
    // Set together with hashDeviceId to show that not sending wins over hashing.
    x.sendDeviceId = false;
    x.hashDeviceId = true;
  });
  (void)a;
  auto body = nlohmann::json::parse(analytics_.Requests(kStart).at(0).body);
  // "none" means the look-up was switched off; a look-up that fails gives "unknown" instead.
  EXPECT_EQ(body["geo"]["country"], "none");
  EXPECT_EQ(body["device"]["id"], "anonymous");
  EXPECT_TRUE(country_.Requests().empty());

  engine::Engine::Reset();
  Started([](Analytics& x) { x.hashDeviceId = true; });
  // The server still holds the request of the first client, so the newest one is taken.
  body = nlohmann::json::parse(analytics_.Requests(kStart).back().body);
  EXPECT_EQ(body["device"]["id"], Ombrel::Analytics::HashDeviceId("machine-42"));
}

// A failed look-up must not keep the session from starting. A body that is not JSON is logged,
// while a refused request or a missing or empty country passes silently. The 500 case carries a
// valid country, which must be ignored because of its status.
TEST_F(AnalyticsClient, FailedCountryLookUpsGiveUnknown) {
  struct Case {
    Answer answer;
    bool logged;
  } cases[] = {
      {Answer{500, R"({"country":"SG"})"}, false},
      {Answer{200, R"({"country":""})"}, false},
      {Answer{200, R"({"ip":"1.2.3.4"})"}, false},
      {Answer{200, "<html>"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.body);
    engine::Engine::Reset();
    country_.Script("/json", {c.answer});
    engine::LogCapture log;
    Started();
    auto body = nlohmann::json::parse(analytics_.Requests(kStart).back().body);
    EXPECT_EQ(body["geo"]["country"], "unknown");
    EXPECT_EQ(log.Contains("Failed to get country code: ", LogType::Error), c.logged);
  }
}

TEST_F(AnalyticsClient, UnreachableCountryServiceGivesUnknown) {
  // Nothing is expected to listen on port 1, so the connection itself fails instead of giving a
  // bad answer.
  auto* a = Started([](Analytics& x) { x.ipInfoUrl = "http://127.0.0.1:1/json"; });
  (void)a;
  auto body = nlohmann::json::parse(analytics_.Requests(kStart).at(0).body);
  EXPECT_EQ(body["geo"]["country"], "unknown");
}

TEST_F(AnalyticsClient, ShortBuildIdSendsBuildZeroAndStillStarts) {
  // Changed after SetUp and before the client starts, since the start body is built from these
  // facts.
  engine::Device::Facts().buildGUID = "abc";
  engine::LogCapture log;
  Started();
  auto body = nlohmann::json::parse(analytics_.Requests(kStart).at(0).body);
  EXPECT_EQ(body["app"]["build"], 0);
  EXPECT_TRUE(log.Contains("'abc'", LogType::Warning));
}

TEST_F(AnalyticsClient, WithoutAddressAnalyticsIsOffAndSendsNothing) {
  engine::LogCapture log;
  // The frames and both calls below find no address. The note that analytics is off must appear
  // once, not once for each attempt, and the country service is left alone too.
  auto* a = Make([](Analytics& x) { x.baseUrl.clear(); });
  engine::Engine::RunFrames(3);
  EXPECT_FALSE(Await(a->StartSessionAsync()));
  EXPECT_FALSE(Await(a->LogEventAsync("e")));
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("Analytics is off", LogType::Log));
  EXPECT_TRUE(analytics_.Requests().empty());
  EXPECT_TRUE(country_.Requests().empty());
}

TEST_F(AnalyticsClient, EndSessionClosesIt) {
  auto* a = Started();
  engine::LogCapture log;
  EXPECT_TRUE(Await(a->EndSessionAsync()));
  EXPECT_FALSE(a->SessionId().has_value());
  auto ends = analytics_.Requests("/end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].target, "/game-analytics/session/s-1/end");
  EXPECT_EQ(ends[0].body, R"({"reason":"normal"})");
  EXPECT_TRUE(log.Contains("Analytics session ended: s-1"));
  // The id was cleared by the first call, so a second end fails with a warning and sends nothing.
  EXPECT_FALSE(Await(a->EndSessionAsync()));
  EXPECT_TRUE(log.Contains("Cannot end session: No active session", LogType::Warning));
}

TEST_F(AnalyticsClient, RefusedEndKeepsTheSession) {
  auto* a = Started();
  // The session survives a refused end, so that it can be tried again. Unlike for events, a 404
  // here starts no new session.
  analytics_.Script(kEnd, {Answer{404, "{}"}, Answer{299, "{}"}});
  engine::LogCapture log;
  EXPECT_FALSE(Await(a->EndSessionAsync("quit")));
  EXPECT_EQ(log.Messages(LogType::Error), (std::vector<std::string>{"Failed to end analytics session: NotFound"}));
  EXPECT_EQ(a->SessionId(), "s-1");
  EXPECT_EQ(analytics_.Requests("/end").at(0).body, R"({"reason":"quit"})");
  // A 2xx status without a name still closes it.
  EXPECT_TRUE(Await(a->EndSessionAsync()));
  EXPECT_FALSE(a->SessionId().has_value());
}

TEST_F(AnalyticsClient, FirstInstanceWinsAndIsKeptAcrossLoads) {
  auto* first = Started();
  auto* second = Make();
  // The second client is expected to be destroyed, so it is watched through a reference; its raw
  // pointer must not be used after the frames below.
  auto secondRef = engine::Ref<Analytics>(second);
  engine::Engine::RunFrames(2);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(Analytics::Instance().Get(), first);
  EXPECT_EQ(first->gameObject()->scene().name(), "DontDestroyOnLoad");
  // The second client must go before it sends a start request of its own.
  EXPECT_EQ(analytics_.Requests(kStart).size(), 1u);
}

TEST_F(AnalyticsClient, DestroyedWhileARequestRunsStaysQuiet) {
  auto* a = Started();
  // The 300 ms keep the request under way while its component is destroyed.
  analytics_.Script(kEvent, {Answer{200, "{}", 300ms}});
  engine::LogCapture log;
  auto pending = a->LogEventAsync("late");
  engine::Object::Destroy(a->gameObject());
  // Destroy takes effect with the frame, after which the instance reference must be empty.
  engine::Engine::Tick();
  EXPECT_FALSE(Analytics::Instance());
  // The answer arrives after the component has gone: nothing resumes into it.
  auto until = std::chrono::steady_clock::now() + 600ms;
  // 600 ms are twice the delay, so the answer has surely had time to arrive while frames still
  // run.
  while (std::chrono::steady_clock::now() < until) {
    engine::Engine::Tick();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_FALSE(pending.IsCompletedSuccessfully());
  // The event name would appear in the log if the code after the request had gone on.
  EXPECT_FALSE(log.Contains("late"));
}

TEST(AnalyticsPositions, TwoDecimalsWithAPoint) {
  // Two decimals are always shown, so 1.5 becomes 1.50, and 3.254 is rounded to 3.25.
  EXPECT_EQ(Analytics::PositionToString({1.5f, -2.0f, 3.254f}), "(1.50, -2.00, 3.25)");
  // A decimal-comma global locale (built here, the machine may have none) changes nothing.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The new locale owns the facet and deletes it, so the plain new does not leak.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  const std::string text = Analytics::PositionToString({1.5f, -2.0f, 3.254f});
  // Put back before the check, as the global locale is shared by all tests in the program.
  std::locale::global(previous);
  EXPECT_EQ(text, "(1.50, -2.00, 3.25)");
}

TEST_F(AnalyticsClient, AnswerAlreadyQueuedWhenTheComponentGoesReachesNothing) {
  auto* a = Started();
  engine::LogCapture log;
  auto pending = a->LogEventAsync("queued");
  // Let the answer arrive and its completion wait for the next frame.
  for (int i = 0; i < 2000 && analytics_.Requests("/event").empty(); ++i) std::this_thread::sleep_for(1ms);
  // No frame runs during these waits. The first ends when the server has seen the request, the
  // second gives the answer time to reach the client, so its completion is queued but not
  // delivered.
  std::this_thread::sleep_for(200ms);
  // Destroyed at once instead of at the end of a frame, so the next frame finds a queued
  // completion whose component is gone. The task must not complete and nothing may be logged.
  engine::Object::DestroyImmediate(a->gameObject());
  engine::Engine::RunFrames(3);
  EXPECT_FALSE(pending.IsCompletedSuccessfully());
  EXPECT_FALSE(log.Contains("queued"));
}
