// The HTTP layer's failures as a call sees them: stalls before and after the headers,
// truncation, refused connections, cancelling before and after the headers, the endpoint client
// and the HTTP client destroyed mid-call, and many concurrent calls each completing once.
#include <gtest/gtest.h>

#include <functional>
#include <latch>

#include "tests/backend/client/LocalBackend.h"
#include "tests/backend/client/SampleClient.h"
#include "tests/platform/http/RawServer.h"

using namespace OmbrelApi;
using namespace OmbrelApi::Sample;
using namespace std::chrono_literals;
using rawhttp::RawReply;
using rawhttp::RawRequest;
using rawhttp::RawServer;

namespace {

// Must stay above kHead, which reads its size: objects in one file are initialized from top to
// bottom. The size is 26, so the head promises exactly 26 body bytes, and the cut answers below
// rely on sending fewer.
const std::string kRecord = R"({"userId":"u","balance":5})";
const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(kRecord.size()) + "\r\n\r\n";

// Half a second keeps the stall rows short and well inside the three seconds they are allowed.
engine::http::ClientOptions Quick(std::chrono::milliseconds timeout = 500ms) {
  engine::http::ClientOptions o;
  o.requestTimeout = timeout;
  return o;
}

// The failure's kind: the transport's error for HttpRequestException, else the type.
template <class T>
std::string FailureKind(const Pending<T>& p) {
  // Ten seconds is far beyond the Quick timeout, so this result means the call never completed.
  // Returning here also avoids blocking in Get.
  if (!p.WaitFor(10s)) return "still pending";
  try {
    p.Get();
    return "value";
  } catch (const HttpRequestException& e) {
    return std::string("HttpRequestException: ") + engine::http::ToString(e.Error());
  } catch (const OperationCanceledException&) {
    return "OperationCanceledException";
  } catch (const ApiException<>& e) {
    // The base type catches the typed exceptions as well, so a documented error is reported by its
    // status alone.
    return "ApiException " + std::to_string(e.StatusCode());
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

}  // namespace

TEST(ClientTransportFailures, StallsTruncationAndRefusalPassThrough) {
  RawServer server([](const RawRequest& r) {
    std::string line = r.RequestLine();
    // The id becomes a path segment: FindOneAsync("before") requests /portals/before/balance, and
    // this test matches on "/before/".
    if (line.find("/before/") != std::string::npos) return RawReply::Send("").Hang();
    // Five of the 26 promised bytes arrive. With the connection left open the client can only time
    // out; when it is closed, as in the next case, the same five bytes become a network error.
    if (line.find("/after/") != std::string::npos) return RawReply::Send(kHead + kRecord.substr(0, 5)).Hang();
    if (line.find("/cut/") != std::string::npos) return RawReply::Send(kHead + kRecord.substr(0, 5)).Close();
    if (line.find("/resources/") != std::string::npos)  // a no-result success whose body stalls
      return RawReply::Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc").Hang();
    return RawReply::Send(kHead + kRecord);
  });
  // Borrows a port from a server that is gone when the block ends. With nothing listening there, a
  // connection is refused at once instead of stalling.
  int deadPort;
  {
    RawServer gone;
    deadPort = gone.Port();
  }
  engine::http::HttpClient http(Quick());
  SampleControllerClient client(server.Url("/"), &http);
  SampleControllerClient refused("http://127.0.0.1:" + std::to_string(deadPort) + "/", &http);
  struct Row {
    const char* name;
    std::function<std::string()> call;
    std::string expected;
  };
  const Row rows[] = {
      {"stall before the headers", [&] { return FailureKind(client.FindOneAsync("before")); },
       "HttpRequestException: timed out"},
      {"stall after the headers", [&] { return FailureKind(client.FindOneAsync("after")); },
       "HttpRequestException: timed out"},
      {"truncated body", [&] { return FailureKind(client.FindOneAsync("cut")); }, "HttpRequestException: network error"},
      {"no-result success ends at its headers", [&] { return FailureKind(client.RemoveAsync("x")); }, "value"},
      {"connection refused", [&] { return FailureKind(refused.FindOneAsync("x")); },
       "HttpRequestException: connection failed"},
      {"a whole answer", [&] { return FailureKind(client.FindOneAsync("fine")); }, "value"},
  };
  // Both modes must give the same results, because these failures arise below the readers.
  for (bool asText : {false, true}) {
    client.ReadResponseAsString(asText);
    for (const auto& row : rows) {
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(row.call(), row.expected) << row.name << (asText ? " (text mode)" : "");
      // Three seconds lies between the 500 ms timeout and the ten second wait, so a call that
      // ended by some slower route fails here.
      EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << row.name;
    }
  }
}

TEST(ClientTransportFailures, TheTokenCancelsOnlyUntilTheHeaders) {
  RawServer server([](const RawRequest& r) {
    // The five second delay exceeds the three second limit checked below, so only the token can
    // end this call in time.
    if (r.RequestLine().find("/late/") != std::string::npos)
      return RawReply::Send("").Wait(5000ms).Then(kHead + kRecord);
    // The headers at once, the body 300 ms later.
    return RawReply::Send(kHead + kRecord.substr(0, 3)).Wait(300ms).Then(kRecord.substr(3));
  });
  engine::http::HttpClient http;
  SampleControllerClient client(server.Url("/"), &http);

  // Stopped before the call: nothing is sent.
  std::stop_source early;
  early.request_stop();
  EXPECT_EQ(FailureKind(client.FindOneAsync("x", early.get_token())), "OperationCanceledException");
  EXPECT_EQ(server.Count(), 0u);

  // Stopped while waiting for the headers.
  std::stop_source before;
  auto start = std::chrono::steady_clock::now();
  auto waiting = client.FindOneAsync("late", before.get_token());
  // Waits until the request has reached the server. Without it the stop could come before anything
  // was sent, which is the case already covered above.
  ASSERT_TRUE(server.WaitFor(1));
  before.request_stop();
  EXPECT_EQ(FailureKind(waiting), "OperationCanceledException");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

  // Stopped after the headers: the body is still read and decoded.
  std::stop_source after;
  auto reading = client.FindOneAsync("slow-body", after.get_token());
  // The count runs over the whole test: "late" was the first request and this is the second, since
  // the call stopped early sent none.
  ASSERT_TRUE(server.WaitFor(2));
  // 150 ms falls in the middle of the server's 300 ms pause, leaving room on both sides for slow
  // scheduling.
  std::this_thread::sleep_for(150ms);  // the headers are in, the body is not
  after.request_stop();
  EXPECT_EQ(FailureKind(reading), "value");
  // FailureKind has already called Get, so this also needs Get to work a second time.
  EXPECT_EQ(reading.Get().Balance, 5);
}

TEST(ClientTransportFailures, DestroyingTheEndpointClientMidCallStillCompletesOnce) {
  // The first 20 bytes end inside the second header line, at "Con", so the headers are still
  // incomplete for 200 ms while the client is destroyed.
  RawServer server([](const RawRequest&) { return RawReply::Send(kHead.substr(0, 20)).Wait(200ms).Then(kHead.substr(20) + kRecord); });
  engine::http::HttpClient http;
  std::vector<Pending<GetBalanceDTO>> calls;
  std::atomic<int> completions{0};
  {
    SampleControllerClient client(server.Url("/"), &http);
    // The mode is set on an object that is gone when the bodies are read, so the running calls
    // can't go back to the client for it.
    client.ReadResponseAsString(true);
    for (int i = 0; i < 4; ++i) calls.push_back(client.FindOneAsync("x"));
    for (auto& c : calls) c.Then([&](const Pending<GetBalanceDTO>&) { ++completions; });
  }  // gone before any answer arrives
  // Every call still gives its value: destroying the endpoint client does not cancel what it
  // started.
  for (auto& c : calls) EXPECT_EQ(c.Get().UserId, "u");
  // Get may return before the callback has run, so the count is polled for up to about a second,
  // 200 times 5 ms.
  for (int i = 0; i < 200 && completions < 4; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(completions.load(), 4);
}

TEST(ClientTransportFailures, DestroyingTheHttpClientMidCallCancelsEachCallOnce) {
  RawServer server([](const RawRequest&) { return RawReply::Send("").Hang(); });
  std::vector<Pending<GetBalanceDTO>> calls;
  std::atomic<int> completions{0};
  auto start = std::chrono::steady_clock::now();
  {
    engine::http::ClientOptions one;
    one.workers = 1;  // one call running, the others queued
    // Declared before client, so on leaving the block client is destroyed first and the HTTP
    // client after it, while calls, completions and server outlive both.
    engine::http::HttpClient http(one);
    SampleControllerClient client(server.Url("/"), &http);
    for (int i = 0; i < 3; ++i) calls.push_back(client.FindOneAsync("x"));
    for (auto& c : calls) c.Then([&](const Pending<GetBalanceDTO>&) { ++completions; });
    // Makes sure one call has really reached the server, so that the destructor meets both a
    // running call and queued ones.
    ASSERT_TRUE(server.WaitFor(1));
  }
  for (auto& c : calls) EXPECT_EQ(FailureKind(c), "OperationCanceledException");
  for (int i = 0; i < 200 && completions < 3; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(completions.load(), 3);
  // The server never answers, so finishing in time shows that the running call was cut off and not
  // waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST(ClientTransportFailures, TenThousandConcurrentCallsEachCompleteOnce) {
  LocalBackend backend;
  backend.Set("ok", {200, kRecord});
  backend.Set("gone", {404, R"({"message":"m","error":"Not Found"})"});
  engine::http::ClientOptions options;
  options.workers = 4;
  engine::http::HttpClient http(options);
  SampleControllerClient client(backend.Url(), &http);
  constexpr int kCalls = 10000;
  // Sized once on construction, because atomics can be neither copied nor moved and the vector
  // could not grow.
  std::vector<std::atomic<int>> seen(kCalls);
  std::atomic<int> values{0}, failures{0};
  std::latch all(kCalls);
  std::vector<Pending<GetBalanceDTO>> calls;
  calls.reserve(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    // Every tenth call, starting with 0, gets the 404: 1000 failures and 9000 values out of 10000.
    calls.push_back(client.FindOneAsync(i % 10 == 0 ? "gone" : "ok"));
    // i is captured by value because the loop changes it before the callback may run. The rest is
    // captured by reference and stays alive because the test waits on the latch before it ends.
    calls.back().Then([&, i](const Pending<GetBalanceDTO>& p) {
      // Asks for the error instead of calling Get, so nothing is thrown inside the callback.
      if (p.Error())
        ++failures;
      else
        ++values;
      // Must come before count_down: the latch releases the main thread, which then reads seen,
      // and a later increment could be missed.
      ++seen[i];
      all.count_down();
    });
  }
  all.wait();
  EXPECT_EQ(values.load(), kCalls - kCalls / 10);
  EXPECT_EQ(failures.load(), kCalls / 10);
  // Checked per call, since the totals alone would hide one call completing twice while another
  // never did.
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(seen[i].load(), 1) << i;
  // One request per call, so nothing was sent again or left out.
  EXPECT_EQ(backend.Hits(), kCalls);
}
