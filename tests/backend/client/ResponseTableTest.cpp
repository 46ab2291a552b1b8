// How each answer ends a call, in both reading modes: typed results, records absent or null,
// documented errors with and without a record, unexpected statuses with and without content,
// undecodable bodies, several success statuses, the header map, character sets, the reader
// override, and what the exceptions carry.
#include <gtest/gtest.h>

#include <functional>

#include "tests/backend/client/LocalBackend.h"
#include "tests/backend/client/SampleClient.h"

using namespace OmbrelApi;
using namespace OmbrelApi::Sample;

namespace {

// Flattens the end of one call into plain values, so a table row can compare the kind by name
// instead of by catch clause. For a value, status stays 0 and response stays unset. An unset
// response and an empty one are different results here, and the rows rely on that.
struct Outcome {
  std::string kind;  // "value", "ApiException", "ApiException<NotFoundResponseDto>", ...
  std::string message;
  int status = 0;
  std::optional<std::string> response;
  HeaderMap headers;
  bool hasInner = false;
};

// Takes the base type by reference, so a typed exception arrives unsliced. Only the part shared by
// all of them is copied; the decoded record is not kept, which is why the caller passes the kind
// as text.
Outcome From(std::string kind, const ApiException<>& e) {
  Outcome o;
  o.kind = std::move(kind);
  o.message = e.what();
  o.status = e.StatusCode();
  o.response = e.Response();
  o.headers = e.Headers();
  o.hasInner = e.InnerException() != nullptr;
  return o;
}

// Waits for the call, then turns whatever Get gives or throws into an Outcome. The two typed
// handlers must stay above ApiException<>: handlers are tried in order, and the base would take
// the typed exceptions too, so every row would report plain "ApiException". For the same reason a
// typed exception of a third record type is reported as the plain one until it gets a handler
// here.
template <class T>
Outcome Await(const Pending<T>& p) {
  Outcome o;
  EXPECT_TRUE(p.WaitFor(std::chrono::seconds(10)));
  try {
    // The result is dropped; the decoded values are checked in TypedResultsInBothModes.
    p.Get();
    o.kind = "value";
  } catch (const ApiException<NotFoundResponseDto>& e) {
    o = From("ApiException<NotFoundResponseDto>", e);
  } catch (const ApiException<ConflictResponseDto>& e) {
    o = From("ApiException<ConflictResponseDto>", e);
  } catch (const ApiException<>& e) {
    o = From("ApiException", e);
  } catch (const std::exception& e) {
    // No row expects "other", so such an exception fails the kind check, which prints this
    // message.
    o.kind = "other";
    o.message = e.what();
  }
  return o;
}

// Keeps the text before the first blank line: "A\n\nB" gives "A". Without a blank line find
// returns npos, and substr then keeps everything.
std::string Head(const std::string& message) { return message.substr(0, message.find("\n\n")); }

// GoogleTest builds a new fixture for each test, so neither the stored answers nor the reading
// mode carries over from one test to the next.
class ResponseTable : public ::testing::Test {
 protected:
  // The order of these members matters: client's initializer uses backend and http, so both come
  // first, and destruction in reverse order ends client before the two objects it was given.
  LocalBackend backend;
  engine::http::HttpClient http;
  SampleControllerClient client{backend.Url(), &http};
};

}  // namespace

TEST_F(ResponseTable, EveryRowInBothReadingModes) {
  // Kept in a variable because the text mode row expects exactly the text that was sent.
  const std::string notFound = R"({"message":"no such portal","error":"Not Found"})";
  backend.Set("ok", {200, R"({"userId":"u1","balance":3})"});
  backend.Set("empty", {200, ""});
  backend.Set("null", {200, "null"});
  backend.Set("broken", {200, R"({"userId":)"});
  // Valid JSON, but an array where the record needs an object. "broken" fails on syntax, this one
  // on shape, and both must end the same way.
  backend.Set("misfit", {200, R"([1,2])"});
  backend.Set("missing", {404, notFound});
  backend.Set("missing-empty", {404, ""});
  backend.Set("missing-broken", {404, "<html>gone</html>", "text/html"});
  backend.Set("teapot", {418, "short and stout", "text/plain"});
  backend.Set("teapot-empty", {418, ""});
  backend.Set("taken", {201, "nickname taken", "text/plain"});
  backend.Set("taken-empty", {201, ""});
  backend.Set("conflict", {409, R"({"message":"dup","items":["a"],"error":"Conflict"})"});
  backend.Set("nick", {200, R"({"nickName":"Zoe"})"});
  backend.Set("nick-missing-member", {200, R"({"other":1})"});

  // The call is stored as a function, not as a result, because each row runs twice, once per
  // reading mode. "{mode}" in a message is a placeholder that the loop fills in.
  struct Row {
    const char* name;
    std::function<Outcome()> call;
    std::string kind;
    std::string message;  // the first line of the full message
    int status;
    // In stream mode the text is empty whenever the body went to a record decoder, while text mode
    // still has it. Where no record is involved, as with "nickname taken", both modes carry the
    // body. Unset is expected only for an unexpected status without content.
    std::optional<std::string> streamText, textModeText;  // the exception's response text per mode
  };
  const UpdateNicknameDTO nick{"Zoe", {}};
  const std::string nullMessage = "Response was null which was not expected.";
  // The lambdas capture client by reference and so meet the reading mode in force when they run,
  // not the one in force when the table is built.
  const Row rows[] = {
      {"typed success", [&] { return Await(client.FindOneAsync("ok")); }, "value", "", 0, {}, {}},
      {"typed success, empty body", [&] { return Await(client.FindOneAsync("empty")); }, "ApiException", nullMessage,
       200, "", ""},
      {"typed success, JSON null", [&] { return Await(client.FindOneAsync("null")); }, "ApiException", nullMessage,
       200, "", "null"},
      {"typed success, invalid JSON", [&] { return Await(client.FindOneAsync("broken")); }, "ApiException",
       "Could not deserialize the response body {mode} as OmbrelApi.GetBalanceDTO.", 200, "", R"({"userId":)"},
      {"typed success, JSON of another shape", [&] { return Await(client.FindOneAsync("misfit")); }, "ApiException",
       "Could not deserialize the response body {mode} as OmbrelApi.GetBalanceDTO.", 200, "", "[1,2]"},
      {"typed success, required member missing", [&] { return Await(client.ValidateAsync("nick-missing-member", nick)); },
       "ApiException", "Could not deserialize the response body {mode} as OmbrelApi.UpdateNicknameDTO.", 200, "",
       R"({"other":1})"},
      {"documented error with its record", [&] { return Await(client.FindOneAsync("missing")); },
       "ApiException<NotFoundResponseDto>", "Portal not found", 404, "", notFound},
      {"documented error, empty body", [&] { return Await(client.FindOneAsync("missing-empty")); }, "ApiException",
       nullMessage, 404, "", ""},
      {"documented error, undecodable body", [&] { return Await(client.FindOneAsync("missing-broken")); },
       "ApiException", "Could not deserialize the response body {mode} as OmbrelApi.NotFoundResponseDto.", 404, "",
       "<html>gone</html>"},
      {"documented status without a record", [&] { return Await(client.ValidateAsync("taken", nick)); },
       "ApiException", "A server side error occurred.", 201, "nickname taken", "nickname taken"},
      {"documented status without a record, no content", [&] { return Await(client.ValidateAsync("taken-empty", nick)); },
       "ApiException", "A server side error occurred.", 201, "", ""},
      {"second documented record type", [&] { return Await(client.ValidateAsync("conflict", nick)); },
       "ApiException<ConflictResponseDto>", "Conflict", 409, "", R"({"message":"dup","items":["a"],"error":"Conflict"})"},
      {"unexpected status with content", [&] { return Await(client.FindOneAsync("teapot")); }, "ApiException",
       "The HTTP status code of the response was not expected (418).", 418, "short and stout", "short and stout"},
      {"unexpected status without content", [&] { return Await(client.FindOneAsync("teapot-empty")); }, "ApiException",
       "The HTTP status code of the response was not expected (418).", 418, std::nullopt, std::nullopt},
      {"no-result call, unexpected status", [&] { return Await(client.RemoveAsync("teapot")); }, "ApiException",
       "The HTTP status code of the response was not expected (418).", 418, "short and stout", "short and stout"},
  };
  // The mode is switched on the same client between the passes, so this also shows that a client
  // can change it after it has made calls.
  for (bool asText : {false, true}) {
    client.ReadResponseAsString(asText);
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (asText ? " (text mode)" : " (stream mode)"));
      Outcome o = row.call();
      // An ASSERT, since the later checks mean little for the wrong kind. It leaves the whole
      // test, so the rows after a failing one do not run.
      ASSERT_EQ(o.kind, row.kind) << o.message;
      if (row.kind == "value") continue;
      std::string message = row.message;
      // 6 is the length of "{mode}": "body {mode} as" becomes "body stream as" or "body string
      // as". Messages without the placeholder stay as they are.
      if (auto at = message.find("{mode}"); at != std::string::npos) message.replace(at, 6, asText ? "string" : "stream");
      EXPECT_EQ(Head(o.message), message);
      EXPECT_EQ(o.status, row.status);
      EXPECT_EQ(o.response, asText ? row.textModeText : row.streamText);
      // rfind with position 0 can match only at the start, so this is a prefix test. An inner
      // exception is required for decoding failures and forbidden for the rest, including the null
      // body.
      EXPECT_EQ(o.hasInner, message.rfind("Could not deserialize", 0) == 0);
      EXPECT_FALSE(o.headers.empty());
      // An absent body must appear as "(null)", which keeps it apart from an empty one in the
      // message.
      if (!o.response) {
        EXPECT_NE(o.message.find("Response: \n(null)"), std::string::npos);
      }
    }
  }
}

TEST_F(ResponseTable, TypedResultsInBothModes) {
  // The body starts with a UTF-8 byte order mark, which both readers must skip before decoding. C3
  // A9 is é as two bytes, and 1.25 has an exact binary form, so comparing with EXPECT_EQ is sound.
  backend.Set("ok", {200, "\xEF\xBB\xBF{\"userId\":\"u\xC3\xA9\",\"balance\":1.25}"});
  // ProtectorsAsync takes no id that could name an answer, so this one is stored under its path.
  // The two literals join into a single array.
  backend.Set("/leaderboard/protectors", {200, R"([{"characterId":"a","characterName":"A","rank":1,"score":9,"type":"t","enemiesDefeated":3},)"
                                             R"({"characterId":"b","characterName":"B","rank":2,"score":8,"type":"t","enemiesDefeated":1}])"});
  for (bool asText : {false, true}) {
    client.ReadResponseAsString(asText);
    auto got = client.FindOneAsync("ok").Get();
    EXPECT_EQ(got.UserId, "u\xC3\xA9");
    EXPECT_EQ(got.Balance, 1.25);
    auto list = client.ProtectorsAsync().Get();
    // An ASSERT because list[1] below needs two elements.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].CharacterId, "b");
  }
}

TEST_F(ResponseTable, SeveralSuccessStatusesAndNoResult) {
  for (int status : {200, 204}) {
    // The 200 answer carries text that is not JSON: a call without a result that tried to decode
    // it would throw.
    backend.Set("s" + std::to_string(status), {status, status == 200 ? "not JSON, never read" : ""});
    EXPECT_NO_THROW(client.TouchAsync("s" + std::to_string(status)).Get()) << status;
  }
  // 201 is a 2xx status, yet kTouch lists only 200 and 204. Success is decided by the descriptor's
  // list, not by the range.
  backend.Set("s201", {201, ""});
  EXPECT_THROW(client.TouchAsync("s201").Get(), ApiException<>);
}

TEST_F(ResponseTable, HeaderMapKeepsNamesAsSentAndEveryValue) {
  // Status 418 is not documented for this operation, so the call ends in an exception, which is
  // where the header map can be seen.
  backend.Set("h", {418, "x", "text/plain; charset=utf-8", {{"X-Trace", "t1"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}}});
  Outcome o = Await(client.FindOneAsync("h"));
  ASSERT_EQ(o.kind, "ApiException");
  EXPECT_EQ(o.headers["X-Trace"], std::vector<std::string>{"t1"});
  // Both cookies must stay separate entries in the order sent; joining them with a comma would
  // make them ambiguous.
  EXPECT_EQ(o.headers["Set-Cookie"], (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(o.headers["Content-Type"], std::vector<std::string>{"text/plain; charset=utf-8"});
  EXPECT_EQ(o.headers.count("x-trace"), 0u) << "names compare exactly";
  // The exception's texts never show the header map.
  EXPECT_EQ(o.message.find("a=1"), std::string::npos);
  // A second call is needed because Outcome keeps what() but not ToString().
  try {
    client.FindOneAsync("h").Get();
  } catch (const ApiException<>& e) {
    EXPECT_EQ(e.ToString().find("a=1"), std::string::npos);
  }
}

TEST_F(ResponseTable, BodyTextFollowsTheDeclaredCharacterSet) {
  // E9 is é in ISO-8859-1 and is not valid UTF-8 on its own, so the expected C3 A9 appears only if
  // the declared set is used. The second answer names no set and its bytes must come through
  // unchanged as UTF-8.
  backend.Set("latin", {418, "caf\xE9", "text/plain; charset=ISO-8859-1"});
  backend.Set("utf8", {418, "caf\xC3\xA9", "text/plain"});
  EXPECT_EQ(Await(client.FindOneAsync("latin")).response, "caf\xC3\xA9");
  EXPECT_EQ(Await(client.FindOneAsync("utf8")).response, "caf\xC3\xA9");
}

TEST_F(ResponseTable, MessageCutAt512UnitsNeverSplitsACharacter) {
  // 300 characters outside the basic plane: two UTF-16 units each.
  std::string body;
  // Each character takes four bytes in UTF-8, so the body has 1200 bytes and 600 UTF-16 units,
  // past the limit of 512.
  for (int i = 0; i < 300; ++i) body += "\xF0\x9F\x90\xB1";
  backend.Set("cats", {418, body, "text/plain"});
  Outcome o = Await(client.FindOneAsync("cats"));
  EXPECT_EQ(o.response, body) << "the response text is kept whole";
  // 11 is the length of "Response: \n". The rest of the message has to be the cut body and nothing
  // else.
  std::string shown = o.message.substr(o.message.find("Response: \n") + 11);
  // 512 units hold 256 of these characters, which is 1024 bytes. A limit counted in bytes would
  // leave only 128 characters.
  EXPECT_EQ(shown.size(), 256u * 4u);
  EXPECT_EQ(shown, body.substr(0, 256 * 4));
}

namespace {
// Replaces the reader for every record type at once.
class CountingClient : public SampleControllerClient {
 public:
  using SampleControllerClient::SampleControllerClient;
  // Called in the most derived destructor, while the override, reads and names still exist. After
  // this body the members are destroyed, and a virtual call would reach the base class's reader
  // instead.
  ~CountingClient() override { DetachCalls(); }
  // Atomic, whereas names has no lock: the test ends each call with Get before it starts the next,
  // so the appends don't overlap.
  std::atomic<int> reads{0};
  std::vector<std::string> names;

 protected:
  // One override can serve every record type because target hides the type: it offers a type name,
  // an untyped object and a fromText function that fills that object. The response is ignored
  // here, and the returned string becomes the exception's response text.
  std::string ReadObjectResponseAsync(const HttpResponseMessage& response, const HeaderMap& headers,
                                      ObjectResponseTarget& target, std::stop_token token) override {
    ++reads;
    names.push_back(target.typeName);
    // Any type other than the not-found record gets the balance text, so a test that decodes a
    // further type needs a branch of its own.
    target.fromText(target.object, names.back() == "OmbrelApi.NotFoundResponseDto"
                                       ? R"({"message":"replaced","error":"Not Found"})"
                                       : R"({"userId":"replaced","balance":2})");
    (void)response, (void)headers, (void)token;
    return "replaced";
  }
};
}  // namespace

TEST_F(ResponseTable, AnOverridingReaderServesEveryOperationAndRecordType) {
  backend.Set("any", {200, R"({"userId":"server","balance":1})"});
  backend.Set("gone", {404, R"({"message":"x","error":"Not Found"})"});
  CountingClient counting(backend.Url(), &http);
  // The server sends "server", so "replaced" can only have come from the override.
  EXPECT_EQ(counting.FindOneAsync("any").Get().UserId, "replaced");
  EXPECT_EQ(counting.GetBalanceAsync().Get().UserId, "replaced");
  try {
    counting.FindOneAsync("gone").Get();
    // Without this, a call that returned normally would leave the try block unnoticed.
    ADD_FAILURE();
  } catch (const ApiException<NotFoundResponseDto>& e) {
    EXPECT_EQ(e.Response(), "replaced");
  }
  // Two successes and one 404 make three reads: an error's record goes through the same reader as
  // a result.
  EXPECT_EQ(counting.reads.load(), 3);
  EXPECT_EQ(counting.names, (std::vector<std::string>{"OmbrelApi.GetBalanceDTO", "OmbrelApi.GetBalanceDTO",
                                                      "OmbrelApi.NotFoundResponseDto"}));
}
