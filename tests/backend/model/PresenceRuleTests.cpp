/*
 * Pins how JSON members are matched and converted when a record is read, and when they appear on
 * writing. Each presence rule (required, optional, nullable, non-null) is tried with the member
 * absent, null and given, then written without a value. The later tests cover name matching,
 * extension data, lenient scalar conversion and the path reported on failure. Bodies are assembled
 * from shared JSON fragments so that a case differs from a valid body only in the part under test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/backend/model/TestSupport.h"

using namespace OmbrelApi;
using OmbrelApiTest::WriteBoth;

namespace {

// Every rule against absent, null and a value. Each fixture is a valid body of its record
// with the one member under test spliced in (or left out).
struct ReadCase {
  // One step of the table: read parses a body into one of the shared records below, and check
  // looks at that record afterwards. Failing cases leave check at its empty default, since they
  // produce no record to look at.
  const char* name;
  std::function<void()> read;
  bool fails;
  std::function<void()> check = [] {};
};

// Fragments without braces and without the member under test: "name" is missing here and "icon" in
// the next one. The members stand in the order the writer uses, which lets later tests use the
// fragment in expected output too.
const std::string kPortal = R"("energyType":"fire","portalType":"food","location":{"type":"Point","coordinates":[]},"id":"p")";
const std::string kObjective = R"("title":"t","hidden":false,"target":1,"type":"collect_resource","progress":0,"completed":false)";

// Shared between the read and check functions of a case, which take no arguments. A read that
// throws leaves the previous case's contents in place.
GetMapPortalDto mapPortal;
GetPortalDto fullPortal;
GetCharacterResourcesDto resources;
QuestObjectiveWithProgressDto objective;

}  // namespace

// Absent fails only for required. Null fails for required, optional and non-null, and only
// nullable takes it as no value. An optional member therefore has to be left out of the body
// rather than sent as null.
TEST(WirePresenceRules, ReadingAbsentNullAndValueForEachRule) {
  const ReadCase cases[] = {
      // required: GetMapPortalDto.Name
      {"required absent", [] { mapPortal = Wire::Read<GetMapPortalDto>("{" + kPortal + "}"); }, true},
      {"required null", [] { mapPortal = Wire::Read<GetMapPortalDto>(R"({"name":null,)" + kPortal + "}"); }, true},
      {"required value", [] { mapPortal = Wire::Read<GetMapPortalDto>(R"({"name":"N",)" + kPortal + "}"); }, false,
       [] { EXPECT_EQ(mapPortal.Name, "N"); }},
      // optional: GetPortalDto.Address (text) and GetPortalDto.Rewards (record)
      {"optional absent", [] { fullPortal = Wire::Read<GetPortalDto>(R"({"name":"N",)" + kPortal + "}"); }, false,
       [] {
         EXPECT_FALSE(fullPortal.Address.has_value());
         EXPECT_FALSE(fullPortal.Rewards.has_value());
       }},
      {"optional null", [] { fullPortal = Wire::Read<GetPortalDto>(R"({"name":"N","address":null,)" + kPortal + "}"); },
       true},
      {"optional value", [] { fullPortal = Wire::Read<GetPortalDto>(R"({"name":"N","address":"A",)" + kPortal + "}"); },
       false, [] { EXPECT_EQ(fullPortal.Address, "A"); }},
      // nullable: GetCharacterResourcesDto.Fire
      {"nullable absent", [] { resources = Wire::Read<GetCharacterResourcesDto>("{}"); }, false,
       [] { EXPECT_FALSE(resources.Fire.has_value()); }},
      {"nullable null", [] { resources = Wire::Read<GetCharacterResourcesDto>(R"({"fire":null})"); }, false,
       [] { EXPECT_FALSE(resources.Fire.has_value()); }},
      {"nullable value", [] { resources = Wire::Read<GetCharacterResourcesDto>(R"({"fire":3})"); }, false,
       [] { EXPECT_EQ(resources.Fire, 3); }},
      // non-null: QuestObjectiveWithProgressDto.Icon
      {"non-null absent", [] { objective = Wire::Read<QuestObjectiveWithProgressDto>("{" + kObjective + "}"); }, false,
       [] { EXPECT_EQ(objective.Icon, nullptr); }},
      {"non-null null",
       [] { objective = Wire::Read<QuestObjectiveWithProgressDto>(R"({"icon":null,)" + kObjective + "}"); }, true},
      {"non-null value",
       [] { objective = Wire::Read<QuestObjectiveWithProgressDto>(R"({"icon":"cat.png",)" + kObjective + "}"); }, false,
       [] { EXPECT_EQ(objective.Icon, nullptr) << "a JSON value cannot become an image"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fails) {
      EXPECT_THROW(c.read(), JsonSerializationException);
    } else {
      // Asserted so that check does not run after a failed read, when it would judge values left
      // by an earlier case.
      ASSERT_NO_THROW(c.read());
      c.check();
    }
  }
}

// The writing side of the same rules: with no value, required and non-null members make the write
// fail, while optional and nullable ones are left out and not written as null.
TEST(WirePresenceRules, WritingNoValueForEachRule) {
  GetMapPortalDto required;  // Name and Id none
  EXPECT_THROW(Wire::Write(required), JsonSerializationException);
  // Name, Id and the location's type are the only values supplied. The energy, the portal type,
  // the location itself and its empty list come from the defaults of a new record.
  required.Name = "N";
  required.Id = "i";
  required.Location->Type = "Point";
  EXPECT_EQ(WriteBoth(required),
            R"({"name":"N","energyType":"fire","portalType":"food","location":{"type":"Point","coordinates":[]},"id":"i"})");

  PortalPartnerDto optional;  // Description and Url none are left out
  optional.Title = "T";
  EXPECT_EQ(WriteBoth(optional), R"({"title":"T"})");

  GetCharacterResourcesDto nullable;
  // Zero is a value, not the lack of one, so it is written while the other resources are omitted.
  nullable.Heart = 0;
  EXPECT_EQ(WriteBoth(nullable), R"({"heart":0})");

  QuestObjectiveWithProgressDto nonNull;
  nonNull.Title = "t";
  try {
    // Only the icon lacks a value here that its rule demands, and the path has to say so.
    Wire::Write(nonNull);
    ADD_FAILURE() << "an objective without icon was written";
  } catch (const JsonSerializationException& e) {
    EXPECT_EQ(e.Path(), "$.icon");
  }
  // An icon is written as an empty object. Reading takes nothing from JSON for this member either,
  // as the "non-null value" case above shows, so an icon does not survive a round trip.
  nonNull.Icon = OmbrelApiTest::AnIcon();
  EXPECT_EQ(WriteBoth(nonNull), R"({"title":"t","icon":{},"hidden":false,"target":0,"type":"collect_resource",)"
                                R"("progress":0.0,"completed":false})");
}

// A plain number or enumeration cannot hold "no value", so leaving it unset still sends its
// default. An update that sets only the name also sends status, difficulty and type, and the
// receiver gets "easy" whether or not the caller meant it.
TEST(WirePresenceRules, ValueMembersWithRuleOptionalAreAlwaysWritten) {
  UpdateWildEncounterDto body;
  body.Name = "Kingfisher";
  EXPECT_EQ(WriteBoth(body), R"({"status":"available","name":"Kingfisher","difficulty":"easy","type":"plant"})");
  UpdateQuestDto quest;  // text, list and record members are left out; the rest carry their defaults
  EXPECT_EQ(WriteBoth(quest), R"({"type":"official","assignment":"auto","repeatable":"daily","status":"active"})");
}

// Neither "NAME" nor "Name" is the exact "name", so both match by ignoring case and are assigned
// in turn. The empty extension data at the end shows that the overwritten one is not kept there.
TEST(WireReading, MatchesNamesExactlyThenIgnoringCase) {
  const auto p = Wire::Read<GetMapPortalDto>(
      R"({"NAME":"upper","Name":"mixed","ENERGYTYPE":"water","portalType":"shop","Location":{"TYPE":"Point","coordinates":[1]},"id":"x"})");
  EXPECT_EQ(p.Name, "mixed");  // both match; the later one wins
  EXPECT_EQ(p.EnergyType, EEnergyType::Water);
  EXPECT_EQ(p.Location->Type, "Point");
  EXPECT_TRUE(p.AdditionalProperties.empty());
}

// Unknown members are kept, not dropped, so a record read from a newer body can be sent back
// without loss. Their original place is not kept: "foo" comes first in the input and is written
// after "id".
TEST(WireReading, UndeclaredMembersGoToExtensionDataAndAreWrittenAfterTheDeclaredOnes) {
  const std::string text = R"({"foo":{"a":[1,"b",null]},"name":"N",)" + kPortal + R"(,"zeta":1.5})";
  const auto p = Wire::Read<GetMapPortalDto>(text);
  ASSERT_EQ(p.AdditionalProperties.size(), 2u);
  EXPECT_EQ(p.AdditionalProperties.at("foo"), Json::parse(R"({"a":[1,"b",null]})"));
  EXPECT_EQ(WriteBoth(p), R"({"name":"N",)" + kPortal + R"(,"foo":{"a":[1,"b",null]},"zeta":1.5})");

  GetMapPortalDto made;  // the map exists before anything is read, and can be replaced whole
  EXPECT_TRUE(made.AdditionalProperties.empty());
  made.AdditionalProperties = JsonObject{{"k", Json("v")}};
  EXPECT_EQ(made.AdditionalProperties.at("k"), "v");
}

// Covers the conversions between JSON kinds for text, integer, floating-point and enumeration
// members. Text takes numbers and booleans, and numbers may arrive in quotes, but no conversion
// may lose part of the value.
TEST(WireReading, ScalarsAreReadLeniently) {
  struct Case {
    // Only the start of the body, completed in the loop below.
    const char* json;  // a GetSkillDto body
    bool fails;
    std::function<void(const GetSkillDto&)> check = [](const GetSkillDto&) {};
  };
  // The members a skill body needs besides the one under test.
  const std::string tail = R"("energy":"fire","type":"basic","id":"s")";
  // Integers are refused as soon as they have a fraction or exponent, even 1.0 and 1e2, and as
  // soon as they leave the 32-bit range by one. For enumerations, 4294967296 is 2^32: cut to 32
  // bits it would turn into 0, which is Fire, so it has to be refused and not narrowed.
  const Case cases[] = {
      {R"("name":12,)", false, [](auto& s) { EXPECT_EQ(s.Name, "12"); }},
      {R"("name":-4,)", false, [](auto& s) { EXPECT_EQ(s.Name, "-4"); }},
      {R"("name":1.5,)", false, [](auto& s) { EXPECT_EQ(s.Name, "1.5"); }},
      {R"("name":true,)", false, [](auto& s) { EXPECT_EQ(s.Name, "true"); }},
      // a number becomes its text as written, not a reformatted value
      {R"("name":1.50,)", false, [](auto& s) { EXPECT_EQ(s.Name, "1.50"); }},
      {R"("name":1E5,)", false, [](auto& s) { EXPECT_EQ(s.Name, "1E5"); }},
      {R"("name":-0.0e-3,)", false, [](auto& s) { EXPECT_EQ(s.Name, "-0.0e-3"); }},
      {R"("name":123456789012345678901234,)", false,
       [](auto& s) { EXPECT_EQ(s.Name, "123456789012345678901234"); }},
      {R"("name":[],)", true},
      {R"("name":{},)", true},
      {R"("damage":"42",)", false, [](auto& s) { EXPECT_EQ(s.Damage, 42); }},
      {R"("damage":" -7 ",)", false, [](auto& s) { EXPECT_EQ(s.Damage, -7); }},
      {R"("damage":2147483647,)", false, [](auto& s) { EXPECT_EQ(s.Damage, 2147483647); }},
      {R"("damage":-2147483648,)", false, [](auto& s) { EXPECT_EQ(s.Damage, -2147483647 - 1); }},
      {R"("damage":2147483648,)", true},
      {R"("damage":-2147483649,)", true},
      {R"("damage":18446744073709551615,)", true},
      {R"("damage":1.5,)", true},
      {R"("damage":1.0,)", true},
      {R"("damage":1e2,)", true},
      {R"("damage":"1.5",)", true},
      {R"("damage":"abc",)", true},
      {R"("damage":true,)", true},
      {R"("cooldown":"2.5",)", false, [](auto& s) { EXPECT_EQ(s.Cooldown, 2.5); }},
      {R"("cooldown":7,)", false, [](auto& s) { EXPECT_EQ(s.Cooldown, 7.0); }},
      {R"("cooldown":"NaN",)", false, [](auto& s) { EXPECT_TRUE(std::isnan(s.Cooldown)); }},
      {R"("cooldown":"-Infinity",)", false, [](auto& s) { EXPECT_EQ(s.Cooldown, -HUGE_VAL); }},
      {R"("cooldown":"fast",)", true},
      {R"("cooldown":"inf",)", true},
      {R"("cooldown":false,)", true},
      {R"("energy":"HEART","type":"ultimate","id":"s"} )", false,
       [](auto& s) { EXPECT_EQ(s.Energy, EEnergyType::Heart); }},
      {R"("energy":5,"type":"ultimate","id":"s"} )", false, [](auto& s) { EXPECT_EQ(s.Energy, EEnergyType::Heart); }},
      {R"("energy":"5","type":"ultimate","id":"s"} )", false, [](auto& s) { EXPECT_EQ(s.Energy, EEnergyType::Heart); }},
      {R"("energy":"plasma","type":"ultimate","id":"s"} )", true},
      {R"("energy":2.0,"type":"ultimate","id":"s"} )", true},
      {R"("energy":true,"type":"ultimate","id":"s"} )", true},
      {R"("energy":4294967296,"type":"ultimate","id":"s"} )", true},
  };
  for (const auto& c : cases) {
    std::string text = std::string("{") + c.json;
    // Cases that spell the enumeration members themselves close the object.
    if (text.back() != ' ') text += tail + "}";
    SCOPED_TRACE(text);
    if (c.fails) {
      EXPECT_THROW(Wire::Read<GetSkillDto>(text), JsonSerializationException);
    } else {
      // A fresh record for each case, so no value can be left over from the one before.
      GetSkillDto s;
      ASSERT_NO_THROW(s = Wire::Read<GetSkillDto>(text));
      c.check(s);
    }
  }
}

// Where text is expected, a number gives its characters: 1.0 and 3e0 do not become "1" and "3".
// Where a number is expected, as for the cooldown, only the value counts.
TEST(WireReading, TextListItemsAndNumbersBesideThemKeepTheirForms) {
  // Items of a text list take numbers as written; a number member next to them stays a number.
  const auto c = Wire::Read<ConflictResponseDto>(R"({"message":2.50,"items":["a",1.0,3e0],"error":"Conflict","x":1.50})");
  EXPECT_EQ(c.Message, "2.50");
  EXPECT_EQ(*c.Items, (std::vector<std::string>{"a", "1.0", "3e0"}));
  // Kept JSON keeps the number as written, and still reads as its value.
  EXPECT_EQ(Wire::Dump(c.AdditionalProperties.at("x")), "1.50");
  // Extension data serves both uses: dumping it repeats "1.50" as received, and converting it
  // gives 1.5.
  EXPECT_EQ(Wire::FromJson<double>(c.AdditionalProperties.at("x")), 1.5);
  EXPECT_EQ(Wire::Read<GetSkillDto>(R"({"cooldown":2.50,"energy":"fire","type":"basic","id":"s"})").Cooldown, 2.5);
}

// Blanks around the word are tolerated, as the last body shows. The numbers 1 and 0 do not stand
// for booleans, and neither do words other than true and false.
TEST(WireReading, BooleansAcceptTheirTextInAnyCase) {
  const char* bodies[] = {R"({"merlion":true})", R"({"merlion":"true"})", R"({"merlion":"True"})",
                          R"({"merlion":" TRUE"})"};
  for (const char* b : bodies) EXPECT_TRUE(Wire::Read<ResourcesMapDto>(b).Merlion) << b;
  EXPECT_FALSE(Wire::Read<ResourcesMapDto>(R"({"merlion":"false"})").Merlion);
  EXPECT_THROW(Wire::Read<ResourcesMapDto>(R"({"merlion":1})"), JsonSerializationException);
  EXPECT_THROW(Wire::Read<ResourcesMapDto>(R"({"merlion":"yes"})"), JsonSerializationException);
}

// Nothing is wrapped or unwrapped: a list of one record is not a record, and an object with the
// key "0" is not a list. Null is refused at the root here, whereas Wire::ReadBody takes a null
// body as no record.
TEST(WireReading, WrongKindsForListsAndRecordsFail) {
  const char* bodies[] = {
      R"({"type":"Point","coordinates":"1,2"})",
      R"({"type":"Point","coordinates":{"0":1}})",
      R"({"type":"Point","coordinates":[1,null]})",
      R"({"type":"Point","coordinates":[1,"x"]})",
      R"([{"type":"Point","coordinates":[]}])",
      R"("Point")",
      R"(null)",
  };
  for (const char* b : bodies) EXPECT_THROW(Wire::Read<LocationPointDto>(b), JsonSerializationException) << b;
}

// Paths start at "$", use JSON names and count list items from 0. The bad "x" is item 1 of the
// coordinates in item 1 of the data, so the path has to lead through both indices.
TEST(WireReading, AFailureNamesThePathOfTheOffendingMember) {
  try {
    Wire::Read<GetMapPortalsDto>(R"({"data":[{"name":"a",)" + kPortal + R"(},{"name":"b","energyType":"fire","portalType":"food","location":{"type":"Point","coordinates":[1,"x"]},"id":"p"}],"count":2})");
    FAIL();
  } catch (const JsonSerializationException& e) {
    EXPECT_EQ(e.Path(), "$.data[1].location.coordinates[1]");
  }
  try {
    Wire::Read<GetMapPortalsDto>(R"({"data":[{"name":"a","energyType":"fire","portalType":"food","id":"p"}],"count":1})");
    FAIL();
  } catch (const JsonSerializationException& e) {
    // A missing member has no place of its own, so the path ends at the object that lacks it and
    // the reason gives the member's name.
    EXPECT_EQ(e.Path(), "$.data[0]");
    EXPECT_EQ(e.Reason(), "Required property 'location' not found in JSON.");
  }
}
