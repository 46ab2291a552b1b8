// The local back end itself: its table, canned answers, routing, statuses on demand, misbehaviour,
// the raw and recording servers, and the way from a recorded request to the checker.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "backend/model/Model.h"
#include "tests/backend_server/BackEnd.h"

using namespace OmbrelTest;

namespace {

// Sends raw bytes to 127.0.0.1:port and reads until the server closes or the time runs out.
std::string Exchange(int port, const std::string& request, int timeoutMs = 5000) {
  // One whole exchange on a fresh blocking socket. The result is whatever arrived, so a server
  // that closes without a byte and one that stays silent until the deadline both give an empty
  // string; a test that must tell them apart has to measure the time as well.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    // This text is long enough for StatusOf to look for a code in it: characters 9 to 11 are
    // "cti", on which std::stoi throws. A failed connection thus ends a status check with an
    // exception, not with status 0.
    return "(no connection)";
  }
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string out;
  // The deadline covers the whole exchange and is not renewed by each read. With a limit per read,
  // a server that sends a byte every millisecond could hold the test for as long as it liked.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // Rounds down to whole milliseconds, so less than one millisecond left counts as 0 and ends
    // the loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    // The check of left has to come before poll, which takes a negative timeout as "wait without
    // limit". A poll result of 0 is a timeout and a negative one an error; both keep what has been
    // read so far.
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[65536];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // 0 means that the server closed in good order, a negative value an error such as a reset.
    // Neither discards the bytes already collected.
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string Get(const std::string& target) {
  // Exchange reads until the server closes, so "Connection: close" is what ends it promptly. On a
  // connection kept alive, each call would last until its timeout.
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
}

// In "HTTP/1.1 404 Not Found" the version and the space take 9 characters, so the code is
// characters 9 to 11. An answer of 12 characters or fewer, such as the empty one of a stalled
// request, gives 0.
int StatusOf(const std::string& answer) { return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0; }

std::string BodyOf(const std::string& answer) {
  // Cuts at the first blank line and returns the rest as it came: chunk framing would stay in, and
  // after an interim 100 answer the "body" would be the whole final answer.
  const auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// The 2 extra characters keep the line end of the last header, so a search for "Name: value\r\n"
// finds that header like the others.
std::string HeadOf(const std::string& answer) { return answer.substr(0, answer.find("\r\n\r\n") + 2); }

// A concrete path for a route: each parameter gets a value that no literal sibling has.
std::string Concrete(const Operation& op) {
  std::string out;
  for (std::size_t i = 0; i < op.route.size(); ++i) {
    if (op.route[i] == '{') {
      // The encoded slash keeps the value one segment, because routing works on the raw path:
      // "characters/skills/{id}/upgrade" becomes "characters/skills/v%2F1/upgrade". A decoded
      // slash would add a segment and miss the route.
      out += "v%2F1";
      // Leaves i on the closing brace, and the loop's increment then steps past it. Each brace in
      // a route must be closed: from npos the increment would wrap to 0 and the copy would start
      // over.
      i = op.route.find('}', i);
    } else {
      out += op.route[i];
    }
  }
  return out;
}

}  // namespace

TEST(BackEndTable, HoldsEveryClientAndOperation) {
  std::set<std::string> clients, ids;
  for (const auto& op : Operations()) {
    clients.insert(op.client);
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // row shows up.
    EXPECT_TRUE(ids.insert(op.Id()).second) << op.Id() << " twice";
    EXPECT_FALSE(op.success.empty()) << op.Id();
    EXPECT_EQ(op.accept, !op.result.empty()) << op.Id() << ": Accept goes with a typed result";
  }
  // These totals are tied to operations.json: adding or removing a client or an operation there
  // means changing them here too.
  EXPECT_EQ(clients.size(), 30u);
  EXPECT_EQ(ids.size(), 85u);
  const auto& upgrade = FindOperation("CharacterSkillControllerClient", "UpgradeCharacterSkillAsync");
  EXPECT_EQ(upgrade.route, "characters/skills/{id}/upgrade");
  EXPECT_TRUE(upgrade.session);
  // ASSERT rather than EXPECT, because the next lines dereference the pointer that Error returns.
  ASSERT_TRUE(upgrade.Error(403));
  EXPECT_EQ(upgrade.Error(403)->record, "NotEnoughResources");
  EXPECT_EQ(upgrade.Error(403)->message, "A server side error occurred.");
  EXPECT_EQ(FindOperation("CharactersControllerClient.CheckNicknameAsync").textStatuses.at(201),
            "A server side error occurred.");
  EXPECT_EQ(FindOperation("UserControllerClient.AcceptTermsAsync").body, "empty-json");
  EXPECT_EQ(FindOperation("LeaderboardControllerClient.GetLeaderboardProtectorsAsync").result, "GetProtectorDto[]");
  // Comparing vectors also checks the order, which is the order in which the query names are
  // written.
  EXPECT_EQ(FindOperation("AdminPortalsControllerClient.FindAllAsync").query,
            (std::vector<std::string>{"coordinates", "radius", "box", "$filter", "$sort", "$skip", "$limit"}));
  EXPECT_THROW(FindOperation("SettingsControllerClient.NoSuchAsync"), std::out_of_range);
}

TEST(BackEndCanned, EveryAnswerDecodesIntoItsDocumentedRecord) {
  // Counts the decodes that were really tried, so that the loops below cannot pass by having had
  // nothing to do.
  std::size_t decoded = 0;
  for (const auto& op : Operations()) {
    SCOPED_TRACE(op.Id());
    for (int status : op.success) {
      const Reply r = CannedReply(op, status);
      EXPECT_EQ(r.status, status);
      // A success without a result has no record to decode into, so only its status is checked.
      if (op.result.empty()) continue;
      EXPECT_NO_THROW(DecodeAs(op.result, r.body)) << r.body;
      ++decoded;
    }
    for (const auto& e : op.errors) {
      const Reply r = CannedReply(op, e.status);
      EXPECT_NO_THROW(DecodeAs(e.record, r.body)) << e.status << " " << r.body;
      ++decoded;
    }
    for (const auto& [status, message] : op.textStatuses) {
      const Reply r = CannedReply(op, status);
      // rfind with position 0 can match only at the start, so this is a "starts with" test that
      // leaves room for a charset after the type.
      EXPECT_EQ(r.contentType.rfind("text/plain", 0), 0u);
      EXPECT_THROW(DecodeAs(op.result, r.body), OmbrelApi::JsonSerializationException) << "a text answer is no record";
    }
  }
  EXPECT_GT(decoded, 200u);
  // Every record that a request body carries has canned JSON too, and each one fills its members.
  for (const auto& name : CannedRecords()) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(DecodeAs(name, CannedJson(name)));
  }
  // Decoding alone would not show how an enumeration was written, so this looks at the raw JSON
  // text.
  EXPECT_NE(CannedJson("GetMapPortalsDto").find(R"("energyType":"water")"), std::string::npos) << "enumerations as wire strings";
  EXPECT_EQ(OmbrelApi::Wire::Read<std::vector<OmbrelApi::GetProtectorDto>>(CannedJson("GetProtectorDto[]")).size(), 2u);
  // A record answer is not a bare array, and the other way round.
  EXPECT_THROW(DecodeAs("GetProtectorDto[]", CannedJson("GetProtectorDto")), OmbrelApi::JsonSerializationException);
  EXPECT_THROW(DecodeAs("GetAllExplorerDto", CannedJson("GetProtectorDto[]")), OmbrelApi::JsonSerializationException);
}

TEST(BackEndRouting, LiteralSegmentsWinOverParametersOnTheRawTarget) {
  struct Case {
    const char* method;
    const char* path;
    const char* id;  // nullptr: no route
  };
  // The cases pair up routes that compete for one path: "character-quests/sync-quests" also fits
  // the route with an id, and the literal has to win, while "character-quests/q1" must fall
  // through to the parameter.
  const Case cases[] = {
      {"GET", "character-quests/sync-quests", "CharacterQuestsControllerClient.SyncQuestsAsync"},
      {"GET", "character-quests/q1", "CharacterQuestsControllerClient.GetQuestAsync"},
      {"GET", "character-quests/start/q1", "CharacterQuestsControllerClient.StartQuestAsync"},
      {"GET", "quests/mine", "QuestsControllerClient.GetMyQuestsAsync"},
      {"GET", "quests/mine/q1", "QuestsControllerClient.GetMyQuestAsync"},
      {"DELETE", "portals/check-in/all", "PortalsCheckInControllerClient.DeleteAllCheckInAsync"},
      {"GET", "portals/a%2Fb", "PortalsControllerClient.FindOneAsync"},
      {"GET", "portals/a/b", nullptr},  // a decoded slash would be two segments
      {"GET", "portals/p/check-in/status", "PortalsCheckInControllerClient.StatusAsync"},
      {"POST", "portals/import", "ImportPortalsControllerClient.UploadCSVAsync"},
      {"GET", "tile-points/t/random", "TilePointsControllerClient.GetRandomPointsFromTileAsync"},
      {"DELETE", "tile-points", "TilePointsControllerClient.DeleteAllTilesAsync"},
      {"DELETE", "tiles", "TilesControllerClient.DeleteAllTilesAsync"},
      {"GET", "analytics/open-partner-site/", "AnalyticsControllerClient.AddManualAsync"},  // an empty id
      {"PUT", "settings", nullptr},
      {"GET", "settings/", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const Operation* op = Route(c.method, c.path);
    if (!c.id) {
      // The message is evaluated only when the check fails, and then op is not null, so op->Id()
      // is not reached with a null pointer.
      EXPECT_EQ(op, nullptr) << op->Id();
    } else {
      ASSERT_NE(op, nullptr);
      EXPECT_EQ(op->Id(), c.id);
    }
  }
  // Every operation's own route, with values that no literal shares, comes back to it.
  for (const auto& op : Operations()) {
    // A round trip through the table: if two operations shared a method and a route pattern, or a
    // sibling took the path first, one of them would come back under the other's id.
    const Operation* found = Route(op.method, Concrete(op));
    ASSERT_NE(found, nullptr) << op.Id();
    EXPECT_EQ(found->Id(), op.Id());
  }
}

TEST(BackEndServer, AnswersEveryRouteAndEachStatusOnDemand) {
  // The base path is given without its final slash on purpose of the next check: BaseUrl adds it,
  // and controls go between the host and the base path.
  LocalBackEnd server("/api/v1");
  EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/api/v1/");
  EXPECT_EQ(server.BaseUrl("_status/404"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/_status/404/api/v1/");
  for (const auto& op : Operations()) {
    SCOPED_TRACE(op.Id());
    // No operation needs to know the query "x": it shows that routing ignores the query and,
    // further down, that the recorded target still has it.
    const std::string target = "/api/v1/" + Concrete(op) + "?x=1";
    const std::string request = op.method + " " + target + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    const std::string answer = Exchange(server.Port(), request);
    EXPECT_EQ(StatusOf(answer), op.success.front());
    // Searching with the line end makes the whole id match, not just the beginning of a longer
    // one.
    EXPECT_NE(answer.find("X-Operation: " + op.Id() + "\r\n"), std::string::npos);
    if (!op.result.empty()) {
      EXPECT_NO_THROW(DecodeAs(op.result, BodyOf(answer)));
    }
    for (const auto& e : op.errors) {
      // target already starts with a slash, so the pieces join without another one, for example
      // "/_status/404" and "/api/v1/settings?x=1".
      const std::string err = Exchange(server.Port(), op.method + " /_status/" + std::to_string(e.status) + target.substr(0) +
                                                          " HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
      EXPECT_EQ(StatusOf(err), e.status);
      EXPECT_NO_THROW(DecodeAs(e.record, BodyOf(err))) << BodyOf(err);
    }
  }
  const auto got = server.Requests();
  ASSERT_FALSE(got.empty());
  // The first request recorded is the plain one of the first operation, without controls, so its
  // target starts with the base path.
  EXPECT_EQ(got.front().target.substr(0, 8), "/api/v1/");
  EXPECT_EQ(got.front().target.substr(got.front().target.size() - 4), "?x=1") << "the target is kept raw";

  // Outside the base path, or on no route: a 404 that names no operation.
  for (const char* target : {"/settings", "/api/v1/nowhere", "/api/v1/settings/extra"}) {
    const std::string answer = Exchange(server.Port(), Get(target));
    EXPECT_EQ(StatusOf(answer), 404) << target;
    EXPECT_NE(answer.find("X-Operation: none"), std::string::npos) << target;
  }
}

TEST(BackEndServer, BodiesOnDemandAndServerSideAnswers) {
  LocalBackEnd server;
  struct Case {
    const char* controls;
    int status;
    const char* body;          // nullptr: the canned record
    const char* contentType;   // nullptr: no Content-Type
  };
  const Case cases[] = {
      {"", 200, nullptr, "application/json"},
      {"/_body/null", 200, "null", "application/json"},
      {"/_body/empty", 200, "", "application/json"},
      {"/_body/none", 200, "", nullptr},
      {"/_body/text", 200, "This is not JSON.", "text/plain; charset=utf-8"},
      {"/_body/string", 200, "\"a string\"", "application/json"},
      {"/_body/array", 200, "[]", "application/json"},
      {"/_body/object", 200, "{}", "application/json"},
      {"/_body/broken", 200, "{\"message\":", "application/json"},
      {"/_status/404/_body/null", 404, "null", "application/json"},
      {"/_status/418", 418, R"({"message":"Not documented here","statusCode":418})", "application/json"},
      {"/_status/204/_body/none", 204, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls);
    const std::string answer = Exchange(server.Port(), Get(std::string(c.controls) + "/settings"));
    EXPECT_EQ(StatusOf(answer), c.status);
    const std::string head = HeadOf(answer);
    if (c.contentType)
      EXPECT_NE(head.find(std::string("Content-Type: ") + c.contentType + "\r\n"), std::string::npos) << head;
    else
      EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
    // An empty string is not a null pointer: "" demands a body of zero bytes, while nullptr
    // demands a body that decodes as SettingsDto.
    if (c.body)
      EXPECT_EQ(BodyOf(answer), c.body);
    else
      EXPECT_NO_THROW(DecodeAs("SettingsDto", BodyOf(answer)));
  }
  // The nickname check's documented 201 answers text; the upgrade's 403 the resources record.
  const std::string nickname = Exchange(server.Port(), "POST /_status/201/character/nickname/validate HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(nickname), 201);
  EXPECT_NE(HeadOf(nickname).find("Content-Type: text/plain"), std::string::npos);
  const std::string upgrade = Exchange(server.Port(), Get("/_status/403/characters/skills/s1/upgrade"));
  EXPECT_NO_THROW(DecodeAs("NotEnoughResources", BodyOf(upgrade)));

  // A server-side answer holds for every later request of its operation until cleared.
  const Operation& get = FindOperation("SettingsControllerClient.GetSettingsAsync");
  server.Answer(get, 500);
  EXPECT_EQ(StatusOf(Exchange(server.Port(), Get("/settings"))), 500);
  // Asked twice because the answer must stay in force and not be used up by the first request.
  EXPECT_EQ(StatusOf(Exchange(server.Port(), Get("/settings"))), 500);
  EXPECT_EQ(StatusOf(Exchange(server.Port(), Get("/_status/404/settings"))), 404) << "controls win";
  // The fields are status, body, content type and extra headers. The body is no SettingsDto, so it
  // can have come only from this reply.
  server.Answer(get, Reply{200, "[1,2]", "application/json", {{"X-Extra", "yes"}}});
  const std::string custom = Exchange(server.Port(), Get("/settings"));
  EXPECT_EQ(BodyOf(custom), "[1,2]");
  EXPECT_NE(custom.find("X-Extra: yes"), std::string::npos);
  server.ClearAnswers();
  EXPECT_NO_THROW(DecodeAs("SettingsDto", BodyOf(Exchange(server.Port(), Get("/settings")))));
  // A control the server does not know is a 400 that says so, not a dead server.
  for (const char* bad : {"/_status/abc/settings", "/_body/nonsense/settings", "/_mode/nonsense/settings"}) {
    const std::string answer = Exchange(server.Port(), Get(bad));
    EXPECT_EQ(StatusOf(answer), 400) << bad;
    EXPECT_NE(BodyOf(answer).find("Bad control"), std::string::npos) << bad;
  }
  // A plain request after the bad ones shows that the server still serves.
  EXPECT_EQ(StatusOf(Exchange(server.Port(), Get("/settings"))), 200);
}

TEST(BackEndServer, MisbehavesOnDemand) {
  LocalBackEnd server;
  const std::string canned = CannedJson("SettingsDto");

  // Stall: nothing comes while the client waits.
  auto start = std::chrono::steady_clock::now();
  // The client gives up after 300 ms, long before the stall would end by itself, so the empty
  // result means that not even a status line came.
  EXPECT_EQ(Exchange(server.Port(), Get("/_mode/stall/settings"), 300), "");
  // The bound is a little under 300 ms because Exchange rounds the time left down and may return
  // slightly early. It also rules out a server that simply closed at once.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));

  // Truncate: fewer body bytes than Content-Length promises, then the connection closes.
  const std::string cut = Exchange(server.Port(), Get("/_mode/truncate/settings"));
  // The header promises 100 bytes more than the full record and only half of the record is sent.
  // For a record of 400 bytes that is a Content-Length of 500 followed by 200 bytes.
  EXPECT_NE(HeadOf(cut).find("Content-Length: " + std::to_string(canned.size() + 100)), std::string::npos);
  EXPECT_EQ(BodyOf(cut), canned.substr(0, canned.size() / 2));

  // Trickle: the whole body, slowly.
  start = std::chrono::steady_clock::now();
  // At a byte per millisecond a record of 2,000 bytes takes about 2 seconds, so the time limit is
  // raised well above the default of 5 seconds.
  const std::string slow = Exchange(server.Port(), Get("/_mode/trickle/settings"), 30000);
  EXPECT_EQ(BodyOf(slow), canned);
  // Half the nominal duration is enough to tell a trickle from a body sent at once, without
  // depending on exact timers.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(canned.size() / 2));

  // Huge: the padding, then a body that still decodes.
  const std::string huge = Exchange(server.Port(), Get("/_mode/huge/_size/3000000/settings"), 30000);
  // The size is exact: padding plus record. JSON allows white space before a value, which is why
  // the padded body still decodes.
  EXPECT_EQ(BodyOf(huge).size(), 3000000 + canned.size());
  EXPECT_NO_THROW(DecodeAs("SettingsDto", BodyOf(huge)));

  // Flood: ten thousand extra headers before a normal body.
  const std::string flood = Exchange(server.Port(), Get("/_mode/flood/settings"), 30000);
  EXPECT_NE(flood.find("X-Flood-9999: 9999\r\n"), std::string::npos);
  EXPECT_EQ(BodyOf(flood), canned);

  // A stalled request does not keep the server from stopping.
  auto stalled = std::make_unique<LocalBackEnd>();
  // The thread reads the pointer before it connects, and the loop below waits until its request is
  // recorded. So the reset further down cannot come while the thread still needs the server
  // object.
  std::thread waiting([&] { Exchange(stalled->Port(), Get("/_mode/stall/settings"), 20000); });
  while (stalled->RequestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  start = std::chrono::steady_clock::now();
  stalled.reset();
  // 5 seconds lies far below the client's 20 and the stall's 60, so passing means that the
  // destructor broke off the stall and did not wait for either limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The thread has to be joined before it goes out of scope, since destroying a joinable
  // std::thread ends the program.
  waiting.join();
}

TEST(BackEndRaw, GarbageAnswersAndExactRequestBytes) {
  for (const std::string* answer : {&RawBackEnd::kNotHttp, &RawBackEnd::kBadStatusLine, &RawBackEnd::kShortBody,
                                    &RawBackEnd::kBadChunks, &RawBackEnd::kNothing}) {
    RawBackEnd raw(*answer);
    // The whole answer is compared, so nothing may be added to or taken from the fixed bytes. For
    // kNothing the expected text is empty.
    EXPECT_EQ(Exchange(raw.Port(), Get("/settings")), *answer);
  }
  // The recorder keeps a request byte for byte, body included, and answers the canned record.
  RecordingBackEnd recorder("/api");
  EXPECT_EQ(recorder.BaseUrl(), "http://127.0.0.1:" + std::to_string(recorder.Port()) + "/api/");
  const std::string body = R"({"amount":5.0})";
  // No "Connection: close" is needed here, because the raw server closes after each answer. The
  // body has 14 bytes, and Content-Length is what tells the server when it has read them all.
  const std::string request = "PATCH /api/balance HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json\r\n"
                              "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + body;
  const std::string answer = Exchange(recorder.Port(), request);
  EXPECT_EQ(recorder.LastRequest(), request);
  EXPECT_EQ(StatusOf(answer), 200);
  EXPECT_NO_THROW(DecodeAs("GetBalanceDTO", BodyOf(answer)));
  // A chunked body is kept as it came, and "Expect: 100-continue" is answered.
  const std::string chunked = "POST /api/battle/rewards HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n";
  // Head and body go out together, without waiting for the 100 answer. The server must still send
  // that answer and keep the body that is already there.
  const std::string answered = Exchange(recorder.Port(), chunked);
  // The recorded text includes the chunk sizes and the final zero chunk, not just the two bytes
  // "{}".
  EXPECT_EQ(recorder.LastRequest(), chunked);
  // Both answers arrive on one connection, the interim one first. StatusOf would read 100 here, so
  // the start of the text is compared instead.
  EXPECT_EQ(answered.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200", 0), 0u) << answered.substr(0, 80);
  EXPECT_EQ(recorder.Requests().size(), 2u);
}

// The way an endpoint test uses the checker: the client sends (here: the bytes a right client
// would send, and a wrong one), the recorder keeps them, the shape says what the test asked for.
TEST(BackEndShapes, RequestShapesGoToTheChecker) {
  RecordingBackEnd recorder("/api/");
  RequestShape shape;
  shape.operation = "CharacterSkillControllerClient.UpgradeCharacterSkillAsync";
  shape.base = "/api/";
  // The value before encoding: the slash must go out as %2F, the space as %20 and the two UTF-8
  // bytes of the accented letter as %C3%A9, giving "a%2Fb%20c%C3%A9".
  shape.path = {{"id", "a/b c\xC3\xA9"}};
  // The second header is given but empty, which differs from leaving it out: it must still be
  // sent, and in this order.
  shape.session = {{"session.device_id", "d1"}, {"session.screen_width", ""}};
  const std::string right = "GET /api/characters/skills/a%2Fb%20c%C3%A9/upgrade HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "session.device_id: d1\r\nsession.screen_width: \r\nAccept: application/json\r\n\r\n";
  // The answer is ignored; the exchange serves only to have the recorder keep the bytes.
  // LastRequest must be read before the next exchange replaces it.
  Exchange(recorder.Port(), right);
  EXPECT_EQ(SaveAndCheckShape("BackEndShapes_RequestShapeRight", shape, recorder.LastRequest()), "");

  // Wrong in four ways, one for each text looked for below: the slash in the id is not encoded,
  // the session headers are swapped, Accept is missing and User-Agent is extra.
  const std::string wrong = "GET /api/characters/skills/a/b%20c%C3%A9/upgrade HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "session.screen_width: \r\nsession.device_id: d1\r\nUser-Agent: x\r\n\r\n";
  Exchange(recorder.Port(), wrong);
  // Saved in a folder of its own and not through SaveAndCheckShape, which writes to ShapesDir(),
  // where the ctest check expects right requests.
  const std::string dir = (std::filesystem::temp_directory_path() / "ombrel-wrong-shapes").string();
  const std::string report = CheckShape(SaveShape(dir, "wrong", shape, recorder.LastRequest()));
  for (const char* fault : {"target /api/characters/skills/a/b", "session headers", "Accept", "sets header User-Agent"})
    EXPECT_NE(report.find(fault), std::string::npos) << fault << " in\n" << report;

  RequestShape upload;
  // base keeps its default "/", although the recorder serves "/api/": the checker compares only
  // the recorded bytes with the shape, and the request below goes to "/portals/import".
  upload.operation = "ImportPortalsControllerClient.UploadCSVAsync";
  upload.file = RequestShape::File{"portals.csv", "text/csv", "name\nA\n"};
  const std::string boundary = "0f8fad5b-d9cb-469f-a165-70867728950e";
  // The line end before the closing boundary belongs to the boundary and not to the file, so the
  // file's data is exactly "name\nA\n", as in the shape.
  const std::string part = "--" + boundary + "\r\nContent-Type: text/csv\r\nContent-Disposition: form-data; name=file; "
                           "filename=portals.csv; filename*=utf-8''portals.csv\r\n\r\nname\nA\n\r\n--" + boundary + "--\r\n";
  // The boundary in the header must be the one used in the body, and the length counts the whole
  // multipart text with its boundaries, not just the file.
  Exchange(recorder.Port(), "POST /portals/import HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data; boundary=" +
                                boundary + "\r\nContent-Length: " + std::to_string(part.size()) + "\r\n\r\n" + part);
  EXPECT_EQ(SaveAndCheckShape("BackEndShapes_RequestShapeUpload", upload, recorder.LastRequest()), "");
}
