/*
 * Makes one call against a raw HTTP server and checks both ends: the record decoded from the
 * answer, and the exact request line, where the base path /api and the operation's path are
 * joined.
 */
#include <gtest/gtest.h>

#include "tests/backend/client/SampleClient.h"
#include "tests/platform/http/RawServer.h"

using namespace OmbrelApi;
using namespace OmbrelApi::Sample;

TEST(ClientSmoke, TypedCallDecodesItsRecord) {
  rawhttp::RawServer server([](const rawhttp::RawRequest&) {
    return rawhttp::Answer(200, R"({"userId":"u1","balance":12.5})");
  });
  engine::http::HttpClient http;
  SampleControllerClient client(server.Url("/api"), &http);
  auto got = client.GetBalanceAsync().Get();
  EXPECT_EQ(got.UserId, "u1");
  EXPECT_EQ(got.Balance, 12.5);
  ASSERT_EQ(server.Count(), 1u);
  EXPECT_EQ(server.Requests()[0].RequestLine(), "GET /api/balance HTTP/1.1");
}
