// The frame members and the checks that stop a call before anything is sent: argument errors
// in parameter order, unsafe path values, non-finite numbers, control characters in session
// values, a missing HTTP client or an unusable base address, all through the pending result.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <latch>
#include <sstream>
#include <thread>

#include "backend/client/ApiController.h"
#include "tests/backend/client/SampleClient.h"
#include "tests/platform/http/RawServer.h"

using namespace OmbrelApi;
using namespace OmbrelApi::Sample;

namespace {

template <class T>
std::exception_ptr FailureOf(const Pending<T>& p) {
  EXPECT_TRUE(p.WaitFor(std::chrono::seconds(5)));
  return p.Error();
}

}  // namespace

TEST(ClientFrame, BaseUrlGetsItsFinalSlash) {
  engine::http::HttpClient http;
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"http://h/api", "http://h/api/"}, {"http://h/api/", "http://h/api/"}, {"", ""}, {std::nullopt, std::nullopt}};
  for (const auto& [written, read] : cases) {
    SampleControllerClient viaConstructor(written, &http);
    EXPECT_EQ(viaConstructor.BaseUrl(), read);
    SampleControllerClient viaProperty("http://other", &http);
    viaProperty.BaseUrl(written);
    EXPECT_EQ(viaProperty.BaseUrl(), read);
    EXPECT_FALSE(viaProperty.ReadResponseAsString());
  }
}

TEST(ClientFrame, SettingsAreOnePerClientClass) {
  engine::http::HttpClient http;
  SampleControllerClient a("http://h", &http), b("http://h", &http);
  OtherControllerClient other("http://h", &http);
  EXPECT_EQ(a.JsonSerializerSettings(), b.JsonSerializerSettings());
  EXPECT_NE(a.JsonSerializerSettings(), other.JsonSerializerSettings());
  // Concurrent first reads of a fresh class create one object.
  struct Fresh : ControllerClient<Fresh> {
    using ControllerClient::ControllerClient;
    using ClientCore::JsonSerializerSettings;
  };
  std::vector<std::shared_ptr<const SerializerSettings>> seen(8);
  std::latch go(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      Fresh f("http://h", &http);
      go.arrive_and_wait();
      seen[i] = f.JsonSerializerSettings();
    });
  for (auto& t : threads) t.join();
  for (auto& s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(ClientFrame, ConvertToStringRules) {
  struct Case {
    const char* name;
    Value value;
    std::string expected;
  };
  const Case cases[] = {
      {"absent", Value(), ""},
      {"absent text", Text(), ""},
      {"text unchanged", "a b/é", "a b/\xC3\xA9"},
      {"true", true, "true"},
      {"false", false, "false"},
      {"enumeration wire name", ECharacterQuestStatus::In_progress, "in_progress"},
      {"enumeration outside its members", static_cast<EEnergyType>(42), "42"},
      {"fraction with a point", 1234.5, "1234.5"},
      {"integral double", 3.0, "3"},
      {"negative zero", -0.0, "0"},
      {"large number", 1e21, "1E+21"},
      {"small number", 1.5e-7, "1.5E-07"},
      {"integer", 12345678, "12345678"},
      {"bytes in Base64", std::vector<std::uint8_t>{0xFB, 0xFF, 0x00, 0x61}, "+/8AYQ=="},
      {"texts joined", std::vector<std::string>{"a", "b,c", ""}, "a,b,c,"},
      {"absent element", std::vector<Text>{"a", std::nullopt, "b"}, "a,,b"},
      {"nested array", std::vector<std::vector<int>>{{1, 2}, {3}}, "1,2,3"},
      {"enumerations joined", std::vector<EEnergyType>{EEnergyType::Air, EEnergyType::Mind}, "air,mind"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertToString(c.value, CultureInfo::InvariantCulture()), c.expected) << c.name;
}

TEST(ClientCallRules, RefusedCallsFailThroughThePendingResultAndSendNothing) {
  rawhttp::RawServer server;
  engine::http::HttpClient http;
  SampleControllerClient client(server.Url("/"), &http);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<std::exception_ptr()> call;
    std::string param;  // the argument named; empty for a failure that is no argument's
  };
  const Case cases[] = {
      {"absent path value", [&] { return FailureOf(client.FindOneAsync(std::nullopt)); }, "id"},
      {"absent path value checked before the body",
       [&] { return FailureOf(client.ValidateAsync(std::nullopt, std::nullopt)); }, "id"},
      {"absent body", [&] { return FailureOf(client.ValidateAsync("c", std::nullopt)); }, "body"},
      {"absent required query", [&] { return FailureOf(client.SearchAsync("t", std::nullopt)); }, "limit"},
      {"absent upload", [&] { return FailureOf(client.UploadAsync(std::nullopt)); }, "file"},
      {"empty path value", [&] { return FailureOf(client.FindOneAsync("")); }, "id"},
      {"dot path value", [&] { return FailureOf(client.FindOneAsync(".")); }, "id"},
      {"dot-dot path value", [&] { return FailureOf(client.TouchAsync("..")); }, "id"},
      {"NaN required query", [&] { return FailureOf(client.SearchAsync("t", nan)); }, "limit"},
      {"infinite optional query", [&] { return FailureOf(client.SearchAsync("t", 1.0, {}, {}, -inf)); }, "near"},
      {"session value with line feed", [&] { return FailureOf(client.GetBalanceAsync("a\nb")); }, "session_device_id"},
      {"session value with NUL",
       [&] { return FailureOf(client.GetBalanceAsync({}, {}, {}, {}, {}, std::string("1\0", 2))); },
       "session_screen_height"},
      {"session value with another control character",
       [&] { return FailureOf(client.ValidateAsync("c", UpdateNicknameDTO{"n", {}}, {}, "\x1b")); }, "session_device_os"},
      {"upload with a blank file name",
       [&] { return FailureOf(client.UploadAsync(FileParameter(std::make_shared<std::istringstream>("x"), " "))); },
       "fileName"},
      {"upload with a content type that is no media type",
       [&] {
         return FailureOf(client.UploadAsync(FileParameter(std::make_shared<std::istringstream>("x"), "f", "text")));
       },
       "mediaType"},
  };
  for (const auto& c : cases) {
    std::exception_ptr error = c.call();
    ASSERT_TRUE(error) << c.name;
    try {
      std::rethrow_exception(error);
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.ParamName(), c.param) << c.name;
      EXPECT_NE(std::string(e.what()).find("(Parameter '" + c.param + "')"), std::string::npos) << c.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
  }
  // A body that cannot be written (a required member unset) fails with the JSON layer's error.
  EXPECT_THROW(client.ValidateAsync("c", UpdateNicknameDTO{}).Get(), JsonSerializationException);
  // Null checks give the argument-null kind.
  EXPECT_THROW(client.FindOneAsync(std::nullopt).Get(), ArgumentNullException);
  EXPECT_THROW(client.ValidateAsync("c", std::nullopt).Get(), ArgumentNullException);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server.Count(), 0u);
  EXPECT_EQ(server.Connections(), 0);
}

TEST(ClientCallRules, UnusableBaseAddressesAndAMissingHttpClientFailTheCall) {
  rawhttp::RawServer server;
  engine::http::HttpClient http;
  const std::string port = std::to_string(server.Port());
  const std::optional<std::string> bases[] = {
      std::nullopt,
      "",
      "api/v1",
      "/api/v1",
      "127.0.0.1:" + port + "/api",
      "ftp://127.0.0.1:" + port + "/",
      "http://127.0.0.1:" + port + "/api?key=1",
      "http://127.0.0.1:" + port + "/api#part",
      "http://user@127.0.0.1:" + port + "/api",
      "http://user:secret@127.0.0.1:" + port + "/api",
      "http:///api",
  };
  for (const auto& base : bases) {
    SampleControllerClient client(base, &http);
    auto error = FailureOf(client.GetBalanceAsync());
    try {
      std::rethrow_exception(error);
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    } catch (...) {
      ADD_FAILURE() << base.value_or("(absent)");
    }
  }
  SampleControllerClient noHttp(server.Url("/"), nullptr);
  EXPECT_THROW(noHttp.RemoveAsync("x").Get(), InvalidOperationException);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server.Count(), 0u);
}

TEST(ClientCallRules, ContinuationsNeverRunInsideTheCallerOrOnAWorker) {
  rawhttp::RawServer server;
  engine::http::HttpClient http;
  SampleControllerClient client(server.Url("/"), &http);
  const auto caller = std::this_thread::get_id();
  for (bool refused : {true, false}) {
    auto pending = refused ? client.FindOneAsync("") : client.FindOneAsync("x");
    if (refused) {
      EXPECT_TRUE(pending.IsDone());  // complete already, but nothing ran
    }
    std::promise<std::thread::id> ran;
    pending.Then([&](const Pending<GetBalanceDTO>& p) {
      EXPECT_TRUE(p.IsDone());
      ran.set_value(std::this_thread::get_id());
    });
    auto on = ran.get_future();
    ASSERT_EQ(on.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_NE(on.get(), caller);
  }
  // A continuation that blocks holds up neither the transport nor other waiting callers.
  std::promise<void> release;
  auto blocked = release.get_future().share();
  client.RemoveAsync("a").Then([blocked](const Pending<void>&) { blocked.wait(); });
  EXPECT_NO_THROW(client.RemoveAsync("b").Get());
  release.set_value();
}

namespace {
struct SampleOwner : ApiController<SampleOwner, SampleControllerClient> {
  bool HasClient() const { return _client != nullptr; }
};
}  // namespace

TEST(ClientOwner, OneOwnerPerProcessWithoutAClientUntilItSetsOne) {
  std::vector<SampleOwner*> seen(8);
  std::latch go(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      go.arrive_and_wait();
      seen[i] = &SampleOwner::Instance();
    });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_FALSE(SampleOwner::Instance().HasClient());
}

TEST(ClientCallRules, AnHttpClientWithADispatcherGetsTheCompletionsAndContinuations) {
  rawhttp::RawServer server([](const rawhttp::RawRequest&) { return rawhttp::Answer(200, R"({"userId":"u","balance":1})"); });
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  engine::http::ClientOptions options;
  options.dispatcher = [&](std::function<void()> f) {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(f));
  };
  engine::http::HttpClient http(options);
  SampleControllerClient client(server.Url("/"), &http);
  auto pending = client.FindOneAsync("x");
  std::thread::id ranOn;
  pending.Then([&](const Pending<GetBalanceDTO>&) { ranOn = std::this_thread::get_id(); });
  // Nothing completes until the loop that owns the dispatcher runs what was posted.
  ASSERT_TRUE(server.WaitFor(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(pending.IsDone());
  for (int round = 0; round < 200 && ranOn == std::thread::id(); ++round) {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex);
      now.swap(posted);
    }
    for (auto& f : now) f();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(pending.Get().UserId, "u");
}

TEST(ClientCallRules, BaseAddressAndReadingModeAreTakenWhenTheCallStarts) {
  rawhttp::RawServer server([](const rawhttp::RawRequest&) {
    return rawhttp::RawReply::Send("").Wait(std::chrono::milliseconds(200)).Then(
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nnope!");
  });
  engine::http::HttpClient http;
  SampleControllerClient client(server.Url("/first"), &http);
  client.ReadResponseAsString(true);
  auto pending = client.FindOneAsync("x");
  client.ReadResponseAsString(false);
  client.BaseUrl(server.Url("/second"));
  try {
    pending.Get();
    ADD_FAILURE();
  } catch (const ApiException<>& e) {
    EXPECT_EQ(std::string(e.what()).substr(0, 51), "Could not deserialize the response body string as O");
    EXPECT_EQ(e.Response(), "nope!");
  }
  EXPECT_EQ(server.Requests()[0].RequestLine(), "GET /first/portals/x/balance HTTP/1.1");
}
