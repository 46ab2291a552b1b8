/*
 * Checks how failures are reported and how damaged input is refused. The first tests fix the text
 * and contents of ApiException, then the Result and FileParameter holders. The later ones feed
 * broken JSON, non-UTF-8 text and empty bodies to the Wire functions and expect either a complete
 * record, no record, or a JsonSerializationException. Where a test checks Path(), it also fixes
 * which member the error has to name.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tests/backend/model/TestSupport.h"

using namespace OmbrelApi;

// The layout is message, blank line, status, then the response on a line of its own. A response
// that is none prints as "(null)" while an empty one prints as nothing, so the two stay
// distinguishable in a log.
TEST(ApiExceptionTest, MessageLayout) {
  const ApiException<> e("Conflict", 409, std::string("{}"), HeaderMap{{"X-Id", {"1", "2"}}});
  EXPECT_STREQ(e.what(), "Conflict\n\nStatus: 409\nResponse: \n{}");
  EXPECT_EQ(e.StatusCode(), 409);
  EXPECT_EQ(e.Response(), "{}");
  EXPECT_EQ(e.Headers().at("X-Id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(e.InnerException());

  const ApiException<> none("Response was null which was not expected.", 200, std::nullopt, {});
  EXPECT_STREQ(none.what(), "Response was null which was not expected.\n\nStatus: 200\nResponse: \n(null)");
  EXPECT_FALSE(none.Response());
  const ApiException<> empty("m", 500, std::string(), {});
  EXPECT_STREQ(empty.what(), "m\n\nStatus: 500\nResponse: \n");
}

// The limit counts UTF-16 units, not bytes or characters, and applies only to what(). A character
// that needs two units is dropped whole if just one unit is left.
TEST(ApiExceptionTest, ResponseIsCutToItsFirst512Utf16UnitsWithoutSplittingACharacter) {
  struct Case {
    const char* name;
    std::string response;
    // What must follow "Response: \n" in the message, after cutting and replacement.
    std::string tail;
  };
  const std::string emoji = "\xF0\x9F\x90\xB1";  // U+1F431, two UTF-16 units
  const std::string e_acute = "\xC3\xA9";       // U+00E9, one unit in two bytes
  // With 511 letters before the emoji only one unit is left, so the result ends at 511. With 510
  // the pair fills units 511 and 512 and stays, and "zz" is cut. Two invalid bytes take two units
  // as U+FFFD, which leaves room for 510 letters. An unfinished sequence at the end gives one
  // replacement for each of its two bytes.
  const Case cases[] = {
      {"600 ASCII", std::string(600, 'a'), std::string(512, 'a')},
      {"exactly 512", std::string(512, 'b'), std::string(512, 'b')},
      {"short", "abc", "abc"},
      {"pair would straddle the cut", std::string(511, 'c') + emoji + "zz", std::string(511, 'c')},
      {"pair fits exactly", std::string(510, 'd') + emoji + "zz", std::string(510, 'd') + emoji},
      {"two-byte characters count one unit", [&] {
         // Built by a loop because the repeating string constructor repeats a single char, and
         // this character is two bytes long. The 512 that remain occupy 1024 bytes, which shows
         // that bytes are not what is counted.
         std::string s;
         for (int i = 0; i < 600; ++i) s += e_acute;
         return s;
       }(), [&] {
         std::string s;
         for (int i = 0; i < 512; ++i) s += e_acute;
         return s;
       }()},
      {"invalid bytes count one unit and are replaced", "\xFF\xFE" + std::string(600, 'e'),
       "\xEF\xBF\xBD\xEF\xBF\xBD" + std::string(510, 'e')},
      {"truncated sequence at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ApiException<> e("m", 400, c.response, {});
    EXPECT_EQ(std::string(e.what()), "m\n\nStatus: 400\nResponse: \n" + c.tail);
    EXPECT_EQ(e.Response(), c.response);  // kept whole
  }
}

// A handler that knows only ApiException<> must catch every typed form, and can still reach the
// decoded record by a dynamic_cast. The record is handed in by the thrower: the response text
// "{...}" here is not valid JSON and is not parsed.
TEST(ApiExceptionTest, GenericFormCarriesTheDecodedRecordAndIsAnApiException) {
  ConflictResponseDto body = Wire::Read<ConflictResponseDto>(R"({"message":"Taken","items":["nick"],"error":"Conflict"})");
  const auto inner = std::make_exception_ptr(std::runtime_error("inner"));
  try {
    throw ApiException<ConflictResponseDto>("Conflict", 409, std::string("{...}"), {}, body, inner);
  } catch (const ApiException<>& e) {
    EXPECT_EQ(e.StatusCode(), 409);
    // Equal exception_ptrs refer to the same exception object, so the cause has to be passed on as
    // it is rather than rebuilt.
    EXPECT_EQ(e.InnerException(), inner);
    const auto* typed = dynamic_cast<const ApiException<ConflictResponseDto>*>(&e);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Result().Message, "Taken");
    EXPECT_EQ(typed->Result().Items->at(0), "nick");
  }
}

// Unlike what(), ToString begins with the response uncut: all 600 characters appear here, past the
// 512 limit. The exception's type, message and inner cause follow it.
TEST(ApiExceptionTest, TextFormStartsWithTheWholeResponse) {
  const std::string response(600, 'x');
  const ApiException<> e("Boom", 500, response, {}, std::make_exception_ptr(std::runtime_error("socket closed")));
  const std::string text = e.ToString();
  const std::string head = "HTTP Response: \n\n" + response + "\n\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string rest = text.substr(head.size());
  // A result of 0 from rfind with start position 0 means the text begins with this prefix.
  EXPECT_EQ(rest.rfind("OmbrelApi::ApiException: Boom\n\nStatus: 500", 0), 0u) << rest;
  EXPECT_NE(rest.find(" ---> std::runtime_error: socket closed"), std::string::npos) << rest;

  const ApiException<> none("m", 404, std::nullopt, {});
  // With no response the heading and the separator meet, which gives four line breaks in a row and
  // no "(null)" at this place.
  EXPECT_EQ(none.ToString().rfind("HTTP Response: \n\n\n\n", 0), 0u);
  const ApiException<NotFoundResponseDto> typed("m", 404, std::string("{}"), {}, NotFoundResponseDto{});
  EXPECT_NE(typed.ToString().find("OmbrelApi::ApiException<OmbrelApi::NotFoundResponseDto>: m"), std::string::npos);
}

// Success does not depend on the value: a null pointer is a valid result. Reading Value() on a
// failure does not throw but gives a default-constructed one, so callers have to ask IsSuccess()
// first.
TEST(ResultTest, SuccessAndFailure) {
  const auto ok = Result<std::shared_ptr<GetCharacterQuestDto>>::Success(nullptr);
  EXPECT_TRUE(ok.IsSuccess());
  EXPECT_EQ(ok.Value(), nullptr);
  EXPECT_FALSE(ok.Error() || ok.Exception() || ok.StackTrace());

  GetCharacterQuestDto quest;
  quest.Id = "q1";
  const auto value = Result<GetCharacterQuestDto>::Success(quest);
  EXPECT_TRUE(value.IsSuccess());
  EXPECT_EQ(value.Value().Id, "q1");

  const auto failed = Result<GetCharacterQuestDto>::Failure(std::make_exception_ptr(std::runtime_error("Quest not found")),
                                                            std::nullopt);
  EXPECT_FALSE(failed.IsSuccess());
  EXPECT_FALSE(failed.Error());
  EXPECT_FALSE(failed.StackTrace());
  EXPECT_FALSE(failed.Value().Id);  // the default value
  try {
    std::rethrow_exception(failed.Exception());
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Quest not found");
  }
  // The second argument of Failure is the error text and may be none. The exception may not: a
  // null one is refused, so a failure has something to rethrow.
  EXPECT_EQ(Result<int>::Failure(std::make_exception_ptr(std::logic_error("x")), "why").Error(), "why");
  EXPECT_THROW(Result<int>::Failure(nullptr, "no exception"), std::invalid_argument);
}

// The shorter constructors leave the name and content type as none rather than empty text. The
// stream is held by shared pointer, and Data must be the very pointer that was passed in.
TEST(FileParameterTest, ConstructorsLeaveTheRestNone) {
  auto data = std::make_shared<std::istringstream>("a,b\n1,2\n");
  const FileParameter one(data);
  EXPECT_EQ(one.Data, data);
  EXPECT_FALSE(one.FileName || one.ContentType);
  const FileParameter two(data, "portals.csv");
  EXPECT_EQ(two.FileName, "portals.csv");
  EXPECT_FALSE(two.ContentType);
  FileParameter three(data, "portals.csv", "text/csv");
  EXPECT_EQ(three.ContentType, "text/csv");
  three.FileName.reset();  // members are read/write
  EXPECT_FALSE(three.FileName);
}

// Bad input never crashes and never yields a half-filled record.
TEST(WireFaults, BadTextGivesNoRecord) {
  const std::string kValid = R"({"name":"N","energyType":"fire","portalType":"food","location":{"type":"Point","coordinates":[]},"id":"i"})";
  const std::string bodies[] = {
      "",
      "   ",
      "{",
      kValid + "x",
      kValid + kValid,
      R"({"name":"N\xff","energyType":"fire"})",                             // invalid UTF-8 in a string
      "{\"name\":\"\xC0\xAF\",\"id\":\"i\"}",                                 // overlong encoding
      "{\"name\":\"\xED\xA0\x80\",\"id\":\"i\"}",                             // encoded surrogate
      R"({"name":"\ud800","energyType":"fire"})",                             // lone surrogate escape
      "{\"n\xff\":1}",                                                        // invalid UTF-8 in a name
      R"({"name":"N","energyType":"fire","portalType":"food","location":{"type":"Point","coordinates":[]},"id":"i",)"
      R"("deep":)" + std::string(100, '[') + std::string(100, ']') + "}",    // nested too deep
      "{\"name\":\"N\"}\x00",
      "/* c */" + kValid,
  };
  for (const auto& b : bodies) {
    // The start of the text is enough to identify the case and keeps the deeply nested one short
    // in the output.
    SCOPED_TRACE(b.substr(0, 60));
    EXPECT_THROW(Wire::Read<GetMapPortalDto>(b), JsonSerializationException);
  }
  // The unchanged valid body must be readable; otherwise the cases derived from it could be
  // failing for some unrelated reason.
  EXPECT_NO_THROW(Wire::Read<GetMapPortalDto>(kValid));
  // Nesting up to the limit is fine.
  const std::string deepOk = kValid.substr(0, kValid.size() - 1) + R"(,"deep":)" + std::string(62, '[') +
                             std::string(62, ']') + "}";
  // The closing brace is cut off to append one more member. The root object and 62 arrays make 63
  // levels, which are accepted; the refused body above has 101. The unknown member "deep" ends up
  // in the extension data.
  EXPECT_EQ(Wire::Read<GetMapPortalDto>(deepOk).AdditionalProperties.size(), 1u);
}

// Bad text is refused on writing too, and the path names the member that holds it. This covers
// both declared members and values in the extension data.
TEST(WireFaults, TextThatIsNotUtf8IsNotWritten) {
  GetMapPortalDto p;
  p.Name = "bad\xC3";
  p.Id = "i";
  p.Location->Type = "Point";
  try {
    Wire::Write(p);
    // Records the failure without leaving the test, so the checks further down still run.
    ADD_FAILURE() << "written";
  } catch (const JsonSerializationException& e) {
    EXPECT_EQ(e.Path(), "$.name");
  }
  // Going through a JSON tree instead of writing the text directly must not let the bad text
  // through.
  EXPECT_THROW(Wire::Dump(Wire::ToJson(p)), JsonSerializationException);
  // The name has to be repaired first, or the next write would fail there again and report
  // "$.name" instead of "$.extra".
  p.Name = "ok";
  p.AdditionalProperties["extra"] = std::string("\xFF");
  try {
    Wire::Write(p);
    ADD_FAILURE() << "written";
  } catch (const JsonSerializationException& e) {
    EXPECT_EQ(e.Path(), "$.extra");
  }
}

TEST(WireFaults, EscapesAreWrittenLikeTheJsonLibrary) {
  GetMapPortalDto p;
  p.Name = "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f caf\xC3\xA9 \xF0\x9F\x90\xB1";
  p.Id = "i";
  p.Location->Type = "Point";
  const std::string text = OmbrelApiTest::WriteBoth(p);
  EXPECT_EQ(Wire::Read<GetMapPortalDto>(text).Name, p.Name);
  EXPECT_NE(text.find(R"("q\"b\\s/\b\f\n\r\t\u0001\u001f)"), std::string::npos) << text;
}

// ReadBody separates "nothing was sent" from "something wrong was sent": empty, blank and null
// bodies give no record, while a body of the wrong kind throws. An empty object counts as a
// record.
TEST(WireBodies, EmptyBodiesAndNullGiveNoRecord) {
  EXPECT_FALSE(Wire::ReadBody<SettingsDto>(""));
  EXPECT_FALSE(Wire::ReadBody<SettingsDto>(" \n"));
  EXPECT_FALSE(Wire::ReadBody<SettingsDto>("null"));
  EXPECT_TRUE(Wire::ReadBody<SettingsDto>("{}"));
  EXPECT_THROW(Wire::ReadBody<SettingsDto>("[]"), JsonSerializationException);

  std::istringstream empty("  "), null(" null "), body("\xEF\xBB\xBF{\"rifts\":{}}"), broken("{\"rifts\":");
  EXPECT_FALSE(Wire::ReadBody<SettingsDto>(empty));
  EXPECT_FALSE(Wire::ReadBody<SettingsDto>(null));
  const auto settings = Wire::ReadBody<SettingsDto>(body);  // a byte-order mark is skipped
  ASSERT_TRUE(settings && settings->Rifts);
  // The body has an empty "rifts" object, so 5 is the default of a member that was not sent.
  EXPECT_EQ(settings->Rifts->AmountPerTile, 5);
  EXPECT_THROW(Wire::ReadBody<SettingsDto>(broken), JsonSerializationException);
}
