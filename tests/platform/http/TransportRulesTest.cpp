// What goes on the wire, checked byte for byte by a recording server: refused URLs and header
// values send nothing, the path keeps its dot segments, no header the request did not name,
// failures after a success status, connection reuse only for safe requests, the head hook.
#include <gtest/gtest.h>

#include <future>

#include "platform/http/HttpClient.h"
#include "tests/platform/http/RawServer.h"

using namespace engine::http;
using namespace std::chrono_literals;
using rawhttp::Answer;
using rawhttp::RawReply;
using rawhttp::RawRequest;
using rawhttp::RawServer;

namespace {

Request Make(std::string method, std::string url, Headers headers = {}, std::string body = {}) {
  Request r;
  r.method = std::move(method);
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.body = std::move(body);
  // Bounds each call, so a stalled reply fails the test instead of hanging it; the time limits
  // checked further down stay below it.
  r.timeout = 3s;
  return r;
}

// Sends through a one-worker client, so that its connections are kept between requests.
Response SendAndWait(HttpClient& client, Request request) {
  // The callback refers to this local promise, which is sound because get() blocks until the
  // callback has set it.
  std::promise<Response> done;
  auto got = done.get_future();
  client.Send(std::move(request), [&](Response r) { done.set_value(std::move(r)); });
  return got.get();
}

// With a single worker the requests run one after another, which makes the connection each one
// uses predictable.
ClientOptions OneWorker() {
  ClientOptions o;
  o.workers = 1;
  return o;
}

}  // namespace

TEST(HttpTransportRules, RefusedRequestsSendNothing) {
  RawServer server;
  // For the URLs that Url() cannot build, since it always puts a plain scheme in front.
  std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    const char* name;
    Request request;
  };
  // The NUL case passes its length, 3, because a string made from the bare literal would stop at
  // the NUL and hold a harmless "a".
  const Case cases[] = {
      {"no scheme", Make("GET", hostPort + "/x")},
      {"no scheme, host only", Make("GET", "localhost/x")},
      {"relative", Make("GET", "/x")},
      {"user name", Make("GET", "http://user@" + hostPort + "/x")},
      {"user and password", Make("GET", "http://user:pw@" + hostPort + "/x")},
      {"space in URL", Make("GET", server.Url("/a b"))},
      {"no host", Make("GET", "http:///x")},
      {"CR LF in a value", Make("GET", server.Url("/x"), {{"X-A", "a\r\nX-B: 1"}})},
      {"NUL in a value", Make("GET", server.Url("/x"), {{"X-A", std::string("a\0b", 3)}})},
      {"other C0 control", Make("GET", server.Url("/x"), {{"X-A", "a\x01"}})},
      {"tab", Make("GET", server.Url("/x"), {{"X-A", "a\tb"}})},
      {"DEL", Make("GET", server.Url("/x"), {{"X-A", "a\x7f"}})},
      {"bad header name", Make("GET", server.Url("/x"), {{"X A", "a"}})},
  };
  for (const auto& c : cases) {
    Response r = Perform(c.request, {}, nullptr);
    EXPECT_EQ(r.error, Error::InvalidRequest) << c.name << ": " << r.errorMessage;
    EXPECT_EQ(r.status, 0) << c.name;
  }
  // Connections are accepted on another thread, so a stray one gets time to be counted before the
  // zeros are checked.
  std::this_thread::sleep_for(50ms);
  // Count covers complete requests only; the connection count also catches a socket that was
  // opened and never written to.
  EXPECT_EQ(server.Count(), 0u);
  EXPECT_EQ(server.Connections(), 0);
}

TEST(HttpTransportRules, SendsThePathAsWrittenAndOnlyTheNamedHeaders) {
  RawServer server;
  std::string host = "127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    const char* name;
    Request request;
    std::string expected;  // the whole request as the server read it
  };
  // The bytes must match exactly, so a User-Agent or Accept added by the client would fail here.
  // An empty value is written as the name and colon with no space, and a POST without a body still
  // announces length 0, while GET and DELETE announce none.
  const Case cases[] = {
      {"dot segments kept", Make("GET", server.Url("/a/../b/./c/%2E%2E")),
       "GET /a/../b/./c/%2E%2E HTTP/1.1\r\nHost: " + host + "\r\n\r\n"},
      {"HTTP scheme in capitals", Make("GET", "HTTP://" + host + "/up"), "GET /up HTTP/1.1\r\nHost: " + host + "\r\n\r\n"},
      {"Accept only when named", Make("GET", server.Url("/j"), {{"Accept", "application/json"}}),
       "GET /j HTTP/1.1\r\nHost: " + host + "\r\nAccept: application/json\r\n\r\n"},
      {"empty value kept", Make("GET", server.Url("/e"), {{"session.device_id", ""}}),
       "GET /e HTTP/1.1\r\nHost: " + host + "\r\nsession.device_id:\r\n\r\n"},
      {"POST without content type", Make("POST", server.Url("/p")),
       "POST /p HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 0\r\n\r\n"},
      {"PATCH with a body", Make("PATCH", server.Url("/p"), {{"Content-Type", "application/json"}}, "{\"a\":1}"),
       "PATCH /p HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{\"a\":1}"},
      {"DELETE without body", Make("DELETE", server.Url("/d")), "DELETE /d HTTP/1.1\r\nHost: " + host + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    std::size_t before = server.Count();
    Response r = Perform(c.request, {}, nullptr);
    ASSERT_TRUE(r.Succeeded()) << c.name << ": " << r.errorMessage;
    // Exactly one more request rules out a silent retry, and makes back() below this case's
    // request rather than an earlier one.
    ASSERT_EQ(server.Count(), before + 1) << c.name;
    EXPECT_EQ(server.Requests().back().Bytes(), c.expected) << c.name;
  }
}

// Both replies open with 200 OK and then break: /short promises 100 bytes but closes after 9, and
// /badchunk sends "zz" where a hexadecimal chunk size belongs. Status and headers must come back
// empty, so that a caller cannot take the partial answer for a success.
TEST(HttpTransportRules, AFailureAfterASuccessStatusIsAFailure) {
  RawServer server([](const RawRequest& r) {
    if (r.RequestLine().find("/short") != std::string::npos)
      return RawReply::Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this").Close();
    return RawReply::Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz").Close();
  });
  for (const char* path : {"/short", "/badchunk"}) {
    Response r = Perform(Make("GET", server.Url(path)), {}, nullptr);
    EXPECT_EQ(r.error, Error::Network) << path;
    EXPECT_EQ(r.status, 0) << path;
    EXPECT_FALSE(r.Succeeded()) << path;
    EXPECT_TRUE(r.headers.empty()) << path;
  }
}

// The plain GETs, 1, 2 and 7, share one kept connection. The POST, the GET marked fresh, the PATCH
// and the DELETE each open their own, which makes 1 + 4 = 5 in all.
TEST(HttpTransportRules, ReusesConnectionsForSafeRequestsOnly) {
  RawServer server;
  HttpClient client(OneWorker());
  Request fresh = Make("GET", server.Url("/claim"));
  fresh.freshConnection = true;
  const Request sequence[] = {
      Make("GET", server.Url("/1")),   Make("GET", server.Url("/2")), Make("POST", server.Url("/3")),
      fresh,                           Make("PATCH", server.Url("/5")), Make("DELETE", server.Url("/6")),
      Make("GET", server.Url("/7")),
  };
  // Each response is awaited before the next send, so got[i] is the request sequence[i].
  for (const auto& r : sequence) ASSERT_TRUE(SendAndWait(client, r).Succeeded());
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 7u);
  int kept = got[0].connection;
  EXPECT_EQ(got[1].connection, kept);
  EXPECT_EQ(got[6].connection, kept) << "a fresh connection leaves the kept one alone";
  // The positions of the POST, the fresh GET, the PATCH and the DELETE; besides avoiding the kept
  // connection, no two of them may share one.
  for (int i : {2, 3, 4, 5}) {
    EXPECT_NE(got[i].connection, kept) << got[i].RequestLine();
    for (int j : {2, 3, 4, 5})
      if (i != j) {
        EXPECT_NE(got[i].connection, got[j].connection);
      }
  }
  EXPECT_EQ(server.Connections(), 5);
}

TEST(HttpTransportRules, HeadHookSeesTheFinalHeadersAndCanSkipTheBody) {
  RawServer server([](const RawRequest& r) {
    // An interim 100 comes before the real head. The hook must report 201 and just the two headers
    // of the final response.
    auto reply = RawReply::Send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nX-Id: 7\r\nContent-Length: 10\r\n\r\n");
    // Ten body bytes are announced but never sent here, so only a client that really skips the
    // body can finish without an error.
    if (r.RequestLine().find("/stall") != std::string::npos)
      reply.hang = true;
    else
      reply.then = "0123456789";
    return reply;
  });
  // `keep` picks the path and is also the hook's answer: true reads the body, false skips it.
  for (bool keep : {true, false}) {
    int seenStatus = 0;
    Headers seen;
    Request request = Make("GET", server.Url(keep ? "/full" : "/stall"));
    request.onHeaders = [&](int status, const Headers& headers) {
      seenStatus = status;
      seen = headers;
      return keep;
    };
    auto start = std::chrono::steady_clock::now();
    Response r = Perform(request, {}, nullptr);
    EXPECT_EQ(r.error, Error::None) << r.errorMessage;
    EXPECT_EQ(seenStatus, 201);
    EXPECT_EQ(r.status, 201);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Header{"X-Id", "7"}));
    EXPECT_EQ(r.bodySkipped, !keep);
    EXPECT_EQ(r.body, keep ? "0123456789" : "");
    // Below the 3 s request timeout, so a client that waited for the stalled body would not pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "a skipped body is not waited for";
  }
  // The cap is on what is read: a body announced beyond it can still be skipped.
  for (bool keep : {true, false}) {
    Request request = Make("GET", server.Url("/full"));
    // The announced 10 bytes exceed this cap of 5. Reading on gives TooLarge and status 0, while
    // skipping gives 201 and no error.
    request.maxResponseBytes = 5;
    request.onHeaders = [&](int, const Headers&) { return keep; };
    Response r = Perform(request, {}, nullptr);
    EXPECT_EQ(r.error, keep ? Error::TooLarge : Error::None) << r.errorMessage;
    EXPECT_EQ(r.status, keep ? 0 : 201);
  }
}

TEST(HttpTransportRules, CancelBeforeHeadersTakesEffectOnlyBeforeThem) {
  // Before: the server holds back its answer; the transfer ends as cancelled.
  RawServer slowHead([](const RawRequest&) {
    return RawReply::Send("").Wait(3000ms).Then("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  });
  Transfer before;
  auto cancel = std::async(std::launch::async, [&] {
    // Once the server has recorded the request, its answer is still 3 s away, so the cancel falls
    // between sending and the headers.
    slowHead.WaitFor(1);
    EXPECT_TRUE(before.CancelBeforeHeaders());
  });
  auto start = std::chrono::steady_clock::now();
  Response r = Perform(Make("GET", slowHead.Url("/x")), {}, &before);
  cancel.get();
  EXPECT_EQ(r.error, Error::Cancelled);
  // Less than both the 3000 ms pause and the 3 s timeout, so neither of them can have ended the
  // transfer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);

  // After: the body still arrives whole.
  RawServer slowBody([](const RawRequest&) {
    // The head and "ab" come at once and "cd" 300 ms later, so the hook tries to cancel while the
    // body is still incomplete.
    return RawReply::Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nab").Wait(300ms).Then("cd");
  });
  Transfer after;
  Request request = Make("GET", slowBody.Url("/x"));
  std::atomic<bool> refused{false};
  request.onHeaders = [&](int, const Headers&) {
    EXPECT_TRUE(after.HeadersArrived());
    refused = !after.CancelBeforeHeaders();
    return true;
  };
  r = Perform(request, {}, &after);
  // Also proves that the hook ran; the checks inside it would pass unnoticed if it were never
  // called.
  EXPECT_TRUE(refused.load());
  EXPECT_EQ(r.error, Error::None);
  EXPECT_EQ(r.body, "abcd");
}

// A request still waiting in the queue can be run by the caller, callback included, while one that
// a worker holds or that is finished is refused.
TEST(HttpTransportRules, RunHereTakesAQueuedRequestOnTheCallingThread) {
  RawServer server([](const RawRequest& r) {
    if (r.RequestLine().find("/slow") != std::string::npos) return RawReply::Send("").Wait(300ms).Then("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\ns");
    return Answer(200, "q");
  });
  HttpClient client(OneWorker());
  std::promise<std::thread::id> slowDone;
  auto busy = client.Send(Make("GET", server.Url("/slow")), [&](Response) { slowDone.set_value(std::this_thread::get_id()); });
  ASSERT_TRUE(server.WaitFor(1));  // the only worker is busy
  std::thread::id ranOn;
  std::string body;
  // Cannot start by itself: the only worker waits about 300 ms for /slow.
  auto queued = client.Send(Make("GET", server.Url("/quick")), [&](Response r) {
    ranOn = std::this_thread::get_id();
    body = r.body;
  });
  EXPECT_FALSE(client.RunHere(*busy)) << "a worker has it";
  // The callback has run by the time this returns, on this same thread, so `ranOn` and `body` can
  // be read without a lock.
  ASSERT_TRUE(client.RunHere(*queued));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(body, "q");
  EXPECT_TRUE(queued->IsDone());
  EXPECT_FALSE(client.RunHere(*queued)) << "done already";
  // Shows that the slow request stayed on the worker. The get also holds the test until that
  // callback has set the promise, a local it captures by reference.
  EXPECT_NE(slowDone.get_future().get(), std::this_thread::get_id());
}
