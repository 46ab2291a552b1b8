// Every variant of a request, byte for byte as it reaches a recording server: paths and their
// encoded values, query kinds and order, session headers, JSON, empty JSON and multipart bodies,
// Accept only for typed operations, a fresh connection for a state-changing GET.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

#include "tests/backend/client/SampleClient.h"
#include "tests/platform/http/RawServer.h"

using namespace OmbrelApi;
using namespace OmbrelApi::Sample;

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Waits for the call and ignores how it ended: only the request matters here.
template <class T>
void Settle(const Pending<T>& p) {
  ASSERT_TRUE(p.WaitFor(std::chrono::seconds(5)));
}

class RequestBytes : public ::testing::Test {
 protected:
  rawhttp::RawServer server{[](const rawhttp::RawRequest&) { return rawhttp::Answer(204, ""); }};
  engine::http::HttpClient http;
  SampleControllerClient client{server.Url("/api/v1"), &http};
  std::string Host() const { return "127.0.0.1:" + std::to_string(server.Port()); }
  std::string Last() const { return server.Requests().back().Bytes(); }
};

}  // namespace

TEST_F(RequestBytes, EachVariantGoesOutExactly) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string expected;  // {h} stands for the host and port
  };
  const std::string typed = "Accept: application/json\r\n";
  const Case cases[] = {
      {"base path kept, literal path appended", [&] { Settle(client.GetBalanceAsync()); },
       "GET /api/v1/balance HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
      {"path value with slash, space, query mark and UTF-8 stays one segment",
       [&] { Settle(client.FindOneAsync("a/b c?d\xC3\xA9#")); },
       "GET /api/v1/portals/a%2Fb%20c%3Fd%C3%A9%23/balance HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
      {"dots inside a value are kept", [&] { Settle(client.FindOneAsync("...")); },
       "GET /api/v1/portals/.../balance HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
      {"required query alone",
       [&] { Settle(client.SearchAsync("t1", 10.0)); },
       "GET /api/v1/tiles/t1/items?limit=10 HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
      {"every query kind in declaration order",
       [&] {
         Settle(client.SearchAsync("t 1", 2.5, "name eq 'x'&y", std::vector{EEnergyType::Fire, EEnergyType::Heart, static_cast<EEnergyType>(42)},
                                   -0.125, false, ECharacterQuestStatus::In_progress));
       },
       "GET /api/v1/tiles/t%201/items?limit=2.5&%24filter=name%20eq%20%27x%27%26y&layers=fire&layers=heart&layers=42"
       "&near=-0.125&own=false&status=in_progress HTTP/1.1\r\nHost: {h}\r\n" +
           typed + "\r\n"},
      {"empty optional text is sent, empty collection is not",
       [&] { Settle(client.SearchAsync("t", 1e21, "", std::vector<EEnergyType>{}, {}, true)); },
       "GET /api/v1/tiles/t/items?limit=1E%2B21&%24filter=&own=true HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
      {"only optional query values, none present: no question mark", [&] { Settle(client.OptionalOnlyAsync()); },
       "GET /api/v1/leaderboard HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
      {"only optional query values, both present",
       [&] { Settle(client.OptionalOnlyAsync(EEnergyType::Sand, 3.0)); },
       "GET /api/v1/leaderboard?type=sand&page=3 HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
      {"all six session headers, in their order",
       [&] { Settle(client.GetBalanceAsync("dev-1", "Android", "14", "1.2.3", "1080", "2400")); },
       "GET /api/v1/balance HTTP/1.1\r\nHost: {h}\r\nsession.device_id: dev-1\r\nsession.device_os: Android\r\n"
       "session.device_os_version: 14\r\nsession.game_version: 1.2.3\r\nsession.screen_width: 1080\r\n"
       "session.screen_height: 2400\r\n" +
           typed + "\r\n"},
      {"absent session values left out, an empty one sent empty",
       [&] { Settle(client.GetBalanceAsync({}, "", {}, {}, {}, "7")); },
       "GET /api/v1/balance HTTP/1.1\r\nHost: {h}\r\nsession.device_os:\r\nsession.screen_height: 7\r\n" + typed +
           "\r\n"},
      {"JSON body with session header and typed result",
       [&] { Settle(client.ValidateAsync("c1", UpdateNicknameDTO{"Zo\xC3\xAB", {}}, "d")); },
       "POST /api/v1/character/c1/nickname HTTP/1.1\r\nHost: {h}\r\nsession.device_id: d\r\n" + typed +
           "Content-Type: application/json\r\nContent-Length: 19\r\n\r\n{\"nickName\":\"Zo\xC3\xAB\"}"},
      {"empty JSON body, no result: no Accept", [&] { Settle(client.TouchAsync("q1")); },
       "PATCH /api/v1/quests/q1/touch HTTP/1.1\r\nHost: {h}\r\nContent-Type: application/json; charset=utf-8\r\n"
       "Content-Length: 0\r\n\r\n"},
      {"no body, no result", [&] { Settle(client.RemoveAsync("r1")); },
       "DELETE /api/v1/resources/r1 HTTP/1.1\r\nHost: {h}\r\n\r\n"},
      {"list result", [&] { Settle(client.ProtectorsAsync()); },
       "GET /api/v1/leaderboard/protectors HTTP/1.1\r\nHost: {h}\r\n" + typed + "\r\n"},
  };
  for (const auto& c : cases) {
    std::size_t before = server.Count();
    c.call();
    ASSERT_EQ(server.Count(), before + 1) << c.name;
    EXPECT_EQ(Last(), Replace(c.expected, "{h}", Host())) << c.name;
  }
}

TEST_F(RequestBytes, BaseAddressWithoutFinalSlashAndWithOne) {
  for (std::string base : {server.Url(""), server.Url("/"), server.Url("/root"), server.Url("/root/")}) {
    client.BaseUrl(base);
    Settle(client.RemoveAsync("x"));
    std::string path = base.find("/root") != std::string::npos ? "/root/resources/x" : "/resources/x";
    EXPECT_EQ(server.Requests().back().RequestLine(), "DELETE " + path + " HTTP/1.1") << base;
  }
}

TEST_F(RequestBytes, MultipartFormCarriesOneFilePartWithAFreshBoundary) {
  struct Case {
    const char* name;
    FileParameter file;
    std::string partHeaders;  // between the delimiter line and the blank line
  };
  auto data = [](std::string text) { return std::make_shared<std::istringstream>(std::move(text)); };
  Case cases[] = {
      {"stream only", FileParameter(data("id,name\n1,A\n")),
       "Content-Disposition: form-data; name=file; filename=file; filename*=utf-8''file\r\n"},
      {"name and CSV type", FileParameter(data("id,name\n1,A\n"), "portals.csv", "text/csv"),
       "Content-Type: text/csv\r\nContent-Disposition: form-data; name=file; filename=portals.csv; "
       "filename*=utf-8''portals.csv\r\n"},
      {"empty type gives no part type, a spaced name is quoted", FileParameter(data("id,name\n1,A\n"), "my portals.csv", ""),
       "Content-Disposition: form-data; name=file; filename=\"my portals.csv\"; "
       "filename*=utf-8''my%20portals.csv\r\n"},
  };
  std::vector<std::string> boundaries;
  const std::regex head(
      "POST /api/v1/portals/import HTTP/1\\.1\r\nHost: [0-9.:]+\r\nContent-Type: multipart/form-data; "
      "boundary=([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})\r\nContent-Length: ([0-9]+)\r\n\r\n");
  for (auto& c : cases) {
    Settle(client.UploadAsync(c.file));
    auto request = server.Requests().back();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(request.head, m, head)) << c.name << "\n" << request.head;
    std::string boundary = m[1];
    boundaries.push_back(boundary);
    EXPECT_EQ(std::stoul(m[2].str()), request.body.size()) << c.name;
    EXPECT_EQ(request.body, "--" + boundary + "\r\n" + c.partHeaders + "\r\nid,name\n1,A\n\r\n--" + boundary + "--\r\n")
        << c.name;
  }
  EXPECT_NE(boundaries[0], boundaries[1]);
  EXPECT_NE(boundaries[1], boundaries[2]);
}

TEST_F(RequestBytes, AStateChangingGetTakesAFreshConnection) {
  engine::http::ClientOptions one;
  one.workers = 1;  // one worker: one kept connection at most
  engine::http::HttpClient single(one);
  SampleControllerClient c(server.Url("/"), &single);
  Settle(c.GetBalanceAsync());
  Settle(c.GetBalanceAsync());
  Settle(c.ClaimAsync("p1"));
  Settle(c.GetBalanceAsync());
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].connection, got[1].connection);
  EXPECT_NE(got[2].connection, got[0].connection);
  EXPECT_EQ(got[3].connection, got[0].connection);
  EXPECT_EQ(got[2].RequestLine(), "GET /portals/p1/claim HTTP/1.1");
}
