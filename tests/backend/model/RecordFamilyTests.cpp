/*
 * Checks how the wire records turn into JSON and back, comparing with literal texts and with the
 * values a record holds when created in code. One table-driven test sends full bodies through
 * RoundTrip, which reads the text, writes it with both writers and repeats the read from a tree.
 * The other tests look at one group of records at a time: they call Wire::Read for values and
 * refusals, and WriteBoth for records built in code. The recurring question is how a missing
 * member, a null and a creation default differ. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "tests/backend/model/TestSupport.h"

using namespace OmbrelApi;
using OmbrelApiTest::RoundTrip;
using OmbrelApiTest::WriteBoth;

// Full bodies of each record family, every member set, in table order: read and written back
// they must come out byte for byte.
TEST(WireRecords, EachFamilyRoundTripsWholeBodies) {
  // One row of the table. RoundTrip has the same signature for each record type, so storing it as
  // a std::function lets rows for unrelated types share one array and one loop.
  struct Case {
    const char* family;
    std::function<std::string(std::string_view)> roundTrip;
    // Serves as both the input and the expected output.
    const char* text;
  };
  // Since the comparison is byte for byte, a new row must already be in the form the writer gives:
  // members in written order, no spaces, floating-point values with a fraction and dates with an
  // offset. Coordinates given as [2,3], for example, come back as [2.0,3.0] and would fail here.
  const Case cases[] = {
      {"map portals", RoundTrip<GetMapPortalsDto>,
       R"({"data":[{"name":"Merlion","energyType":"water","portalType":"green_space","location":{"type":"Point","coordinates":[103.8545,1.2868]},"id":"p1"}],"count":1.0})"},
      {"full portals", RoundTrip<GetAllPortalDto>,
       R"({"data":[{"name":"Merlion","energyType":"water","portalType":"social","location":{"type":"Point","coordinates":[1.0,2.0]},)"
       R"("zohoRecordId":"z","cardImage":"c.png","items":[{"url":"u","image":"i"}],"rewards":{"energy":1,"sap":2,"exp":3},)"
       R"("address":"1 Fullerton","website":"w","shippingCode":"049213","partner":{"title":"Velmora","description":"d","url":"l"},)"
       R"("createdBy":"a","createdAt":"2025-01-01T00:00:00+00:00","updatedBy":"b","updatedAt":"2025-01-02T00:00:00+08:00",)"
       R"("deletedBy":"c","deletedAt":"2025-01-03T00:00:00.5+00:00","id":"p1"}],"count":1.0})"},
      {"check-in", RoundTrip<PortalCheckInClaimDto>,
       R"({"checkInDate":"2025-05-05T10:00:00+08:00","rewards":{"energy":5,"sap":6,"exp":7}})"},
      {"character quests", RoundTrip<GetAllCharacterQuestDto>,
       R"({"data":[{"character":"c1","status":"claimed","progress":2.0,"target":3.0,"startedAt":"2025-01-01T00:00:00+00:00",)"
       R"("completedAt":"2025-01-02T00:00:00+00:00","claimedAt":"2025-01-03T00:00:00+00:00","createdAt":"2025-01-01T00:00:00+00:00",)"
       R"("updatedAt":"2025-01-03T00:00:00+00:00","objectives":[],"id":"q1","quest":{"type":"community","title":"T",)"
       R"("description":"D","assignment":"manual","repeatable":"weekly","status":"hidden","rewards":{"resources":{"exp":1,)"
       R"("sap":2,"fire":3,"water":4,"vita":5,"bio":6,"air":7,"heart":8,"mind":9,"sand":10,"merlion":true,"marinabay":false,)"
       R"("flywheel":true,"artscience":false,"flowerdome":true,"supertree":false}},"time":{"start":"2025-01-01T00:00:00+00:00",)"
       R"("end":"2025-02-01T00:00:00+00:00"},"owner":"o","createdBy":"a","createdAt":"0001-01-01T00:00:00+00:00","updatedBy":"b",)"
       R"("updatedAt":"0001-01-01T00:00:00+00:00","deletedBy":"c","deletedAt":"0001-01-01T00:00:00+00:00","id":"d1"}}],"count":1.0})"},
      {"quest definitions", RoundTrip<GetAllQuestDto>,
       R"({"data":[{"type":"official","assignment":"auto","repeatable":"monthly","status":"inactive","rewards":{"resources":{)"
       R"("exp":0,"sap":0,"fire":0,"water":0,"vita":0,"bio":0,"air":0,"heart":0,"mind":0,"sand":0,"merlion":false,)"
       R"("marinabay":false,"flywheel":false,"artscience":false,"flowerdome":false,"supertree":false}},"objectives":[)"
       R"({"title":"o","target":5,"type":"upgrade_skill","collect_resource":{"objective":"supertree"},)"
       R"("defeat_enemy":{"objective":"toximus"},"defeat_enemy_difficulty":{"objective":"hard"},"visit_portal":{"objective":"p1"},)"
       R"("visit_location":{"objective":{"type":"Point","coordinates":[1.0,2.0]}},"interact_wild_encounter":{"objective":"black-hornbill"},)"
       R"("interact_wild_encounter_score":{"objective":"excellent"},"upgrade_skill_type":{"objective":"long_press"},)"
       R"("upgrade_skill":{"objective":"sand_long_1"},"upgrade_skill_energy":{"objective":"mind"},)"
       R"("visit_portal_energy":{"objective":"vita"},"visit_portal_type":{"objective":"waste_disposal"},)"
       R"("visit_portal_any":{"objective":"any"}}],"createdAt":"0001-01-01T00:00:00+00:00","updatedAt":"0001-01-01T00:00:00+00:00",)"
       R"("deletedAt":"0001-01-01T00:00:00+00:00","id":"g1"}],"count":1.0})"},
      {"settings", RoundTrip<SettingsDto>,
       R"({"portals":{"checkIn":{"rewards":{"energy":1,"sap":2,"exp":3},"checkInInterval":30}},)"
       R"("rifts":{"amountPerTile":1,"expirationTime":2},"loots":{"amountPerTile":3,"expirationTime":4},)"
       R"("wildEncounters":{"amountPerTile":5,"expirationTime":6},"skills":{"base":{"energy":1,"sap":2},)"
       R"("costs":{"basic":0.1,"longPress":0.2,"ultimate":0.3},"growthRate":{"energy":1.1,"sap":1.2}},)"
       R"("validations":{"maxAllowedMovementSpeed":12}})"},
      {"characters", RoundTrip<GetAllCharacterDto>,
       R"({"data":[{"nickName":"n","avatarType":"default_female","createdAt":"2025-01-01T00:00:00+00:00",)"
       R"("updatedAt":"0001-01-01T00:00:00+00:00","deletedAt":"0001-01-01T00:00:00+00:00","id":"c","level":3,"exp":40}],"count":1.0})"},
      {"character skills", RoundTrip<GetAllCharacterSkillDto>,
       R"({"data":[{"skill":{"id":"s"},"level":2.0,"upgrade":{"status":true,"cost":{"energy":1.5,"sap":2.0}},"id":"cs"}],"count":1.0})"},
      {"skills", RoundTrip<GetAllSkillDto>,
       R"({"data":[{"name":"Blaze","damage":30,"cooldown":1.5,"castSpeed":0.5,"energy":"fire","type":"ultimate","id":"s"}],"count":1.0})"},
      {"not enough resources", RoundTrip<NotEnoughResources>,
       R"({"message":"m","error":"Forbidden","details":{"currentResources":{"energy":1.0,"sap":2.0},)"
       R"("requiredResources":{"energy":3.0,"sap":4.0}}})"},
      {"world encounters", RoundTrip<GetAllWorldWildEncountersDto>,
       R"({"data":[{"location":{"type":"Point","coordinates":[]},"id":"w","wildEncounter":{"status":"unavailable",)"
       R"("name":"Kingfisher","difficulty":"medium","type":"bird","id":"k"}}],"count":1.0})"},
      {"rifts", RoundTrip<GetRiftsDto>,
       R"({"data":[{"location":{"type":"Point","coordinates":[0.5]},"id":"r","monster":"m"}],"count":1.0})"},
      {"monsters", RoundTrip<GetAllMonstersDto>,
       R"({"data":[{"status":"available","name":"Rottot","health":50,"damage":5,"speed":[[1,2],["fast",null]],"cooldown":2.5,"id":"m"}],"count":1.0})"},
      {"loots", RoundTrip<GetAllLootsDto>,
       R"({"data":[{"location":{"type":"Point","coordinates":[]},"id":"l","type":"loot-box","rewards":{"coins":3}}],"count":1.0})"},
      {"balance", RoundTrip<GetBalanceDTO>, R"({"userId":"u","balance":12.5})"},
      {"users", RoundTrip<GetAllUserDto>,
       R"({"data":[{"email":"a@b.c","providers":{"firebase":{"uid":"f"}},"hasAcceptedTerms":true,)"
       R"("acceptedTermsAt":"2025-01-01T00:00:00+00:00","createdAt":"0001-01-01T00:00:00+00:00","updatedAt":"0001-01-01T00:00:00+00:00",)"
       R"("deletedAt":"0001-01-01T00:00:00+00:00","id":"u"}],"count":1.0})"},
      {"visits", RoundTrip<GetPortalsVisitsDto>,
       R"({"data":[{"character":"c","portal":"p","id":"v","createdAt":"0001-01-01T00:00:00+00:00","updatedAt":"0001-01-01T00:00:00+00:00"}],"count":1.0})"},
      {"explorers", RoundTrip<GetAllExplorerDto>,
       R"({"data":[{"characterId":"c","characterName":"n","rank":1.0,"score":99.5,"type":"explorer",)"
       R"("createdAt":"0001-01-01T00:00:00+00:00","energyType":"heart"}],"count":1.0})"},
      {"protectors", RoundTrip<std::vector<GetProtectorDto>>,
       R"([{"characterId":"c","characterName":"n","rank":2.0,"score":3.0,"type":"protector",)"
       R"("createdAt":"0001-01-01T00:00:00+00:00","enemiesDefeated":7.0}])"},
      {"bad request", RoundTrip<BadRequestResponseDto>,
       R"({"error":"Bad Request","errors":[{"message":"m","errorCode":"PASSWORD_TOO_WEAK"}]})"},
      {"conflict", RoundTrip<ConflictResponseDto>, R"({"message":"m","items":["a","b"],"error":"Conflict"})"},
      {"forbidden", RoundTrip<ForbiddenResponseDto>, R"({"message":"m","error":"Forbidden","details":[1,{"x":"y"}]})"},
  };
  for (const auto& c : cases) {
    // Names the family in failures raised inside RoundTrip as well, whose own line numbers are the
    // same for the whole table. The expectations are not fatal, so one bad family does not hide
    // the others.
    SCOPED_TRACE(c.family);
    EXPECT_EQ(c.roundTrip(c.text), c.text);
  }
}

// A record made in code can hold a value that a read still insists on finding in the text.
// Location shows it: present on creation, yet its absence from a body is an error.
TEST(WirePortals, CreationDefaultsAndEdgeCases) {
  const GetMapPortalDto made;
  EXPECT_EQ(made.EnergyType, EEnergyType::Fire);
  EXPECT_EQ(made.PortalType, EPortalType::Food);
  EXPECT_FALSE(made.Name || made.Id);
  // Fatal because the next two lines dereference both levels.
  ASSERT_TRUE(made.Location && made.Location->Coordinates);
  EXPECT_TRUE(made.Location->Coordinates->empty());
  EXPECT_FALSE(made.Location->Type);

  // An unset check-in date is not dropped: it is written as the minimum date, in year 1.
  EXPECT_EQ(WriteBoth(PortalCheckInClaimDto{}),
            R"({"checkInDate":"0001-01-01T00:00:00+00:00","rewards":{"energy":10,"sap":10,"exp":10}})");
  // The claim above carries 10 for sap while the rewards type on its own starts at 20, so the
  // claim sets its own values for the nested record. Changing the defaults of one does not change
  // the other.
  EXPECT_EQ(PortalRewardsDto{}.Sap, 20);
  EXPECT_FALSE(GetPortalDto{}.Rewards);
  // An update starts without a location, so an unset one stays out of the text, while a create
  // record starts with one.
  EXPECT_FALSE(UpdatePortalDto{}.Location);
  EXPECT_TRUE(CreatePortalDto{}.Location);

  // The body lacks only the location. The creation default does not stand in for it.
  EXPECT_THROW(Wire::Read<GetMapPortalDto>(R"({"name":"n","energyType":"fire","portalType":"food","id":"i"})"),
               JsonSerializationException);
  const auto full = Wire::Read<GetPortalDto>(
      R"({"name":"n","energyType":"fire","portalType":"food","location":{"type":"Point","coordinates":[]},"id":"i"})");
  // Rewards may be missing, unlike the location, and then stay empty instead of taking the
  // defaults of the rewards type.
  EXPECT_FALSE(full.Rewards);

  UpdatePortalDto update;
  update.Name = "Only the name";
  // Both enum members hold a creation default and are written even when the caller has not set
  // them. An update that sets just the name therefore carries fire and food too; the unset
  // location is left out.
  EXPECT_EQ(WriteBoth(update), R"({"name":"Only the name","energyType":"fire","portalType":"food"})");

  // For this date a null and a missing member mean the same: both read as empty, and an empty one
  // is left out on writing. The null is therefore not written back.
  for (const char* body : {R"({"checkInDate":null,"status":"on_cooldown"})", R"({"status":"on_cooldown"})"}) {
    const auto s = Wire::Read<PortalCheckInStatusDto>(body);
    EXPECT_FALSE(s.CheckInDate) << body;
    EXPECT_EQ(s.Status, EPortalCheckInStatus::On_cooldown) << body;
    EXPECT_EQ(WriteBoth(s), R"({"status":"on_cooldown"})");
  }
}

TEST(WireQuests, CreationDefaultsAndEdgeCases) {
  const GetCharacterQuestDto made;
  EXPECT_EQ(made.Status, ECharacterQuestStatus::In_progress);
  // An unset completion time is the minimum date, not an empty value, so callers have to compare
  // with MinValue to tell that a quest is not complete.
  EXPECT_EQ(made.CompletedAt, DateTimeOffset::MinValue());
  // The checks run from the outside in and stop at the first empty level, so none is dereferenced
  // before it is known to be there. The lines below rely on the whole chain.
  ASSERT_TRUE(made.Objectives && made.Quest && made.Quest->Rewards && made.Quest->Rewards->Resources);
  EXPECT_EQ(made.Quest->Type, CharacterQuestDetailsDtoType::Official);
  EXPECT_EQ(made.Quest->Assignment, EQuestAssignment::Auto);
  EXPECT_EQ(made.Quest->Repeatable, EQuestRepeatFrequency::Daily);
  EXPECT_EQ(made.Quest->Status, CharacterQuestDetailsDtoStatus::Active);
  EXPECT_EQ(made.Quest->Rewards->Resources->SuperTree, false);
  EXPECT_FALSE(made.Quest->Time);
  EXPECT_FALSE(UpdateQuestDto{}.Rewards);

  // Leaves out startedAt, completedAt and claimedAt, and inside the quest repeatable, time and the
  // dates. Reading must accept all these gaps, and empty resources too.
  const std::string quest = R"({"character":"c","status":"in_progress","progress":0,"target":1,)"
                            R"("createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-01T00:00:00Z","objectives":[],"id":"q",)"
                            R"("quest":{"type":"official","assignment":"auto","status":"active","rewards":{"resources":{}},"id":"d"}})";
  const auto read = Wire::Read<GetCharacterQuestDto>(quest);
  EXPECT_EQ(read.CompletedAt, DateTimeOffset::MinValue());
  // A date missing from the input appears in the output as year 1, so such a body does not come
  // back byte for byte.
  EXPECT_NE(Wire::Write(read).find(R"("completedAt":"0001-01-01T00:00:00+00:00")"), std::string::npos);
  std::string withoutCreated = quest;
  // The count 35 is the length of the text searched for: 11 for the quoted name, 1 for the colon,
  // 22 for the quoted date and 1 for the comma. Changing the date in the quest means changing this
  // search as well, or find returns npos and erase throws std::out_of_range.
  withoutCreated.erase(withoutCreated.find(R"("createdAt":"2025-01-01T00:00:00Z",)"), 35);
  // Caught by hand because the wording of the reason is checked as well. The failure after the
  // read covers the case where nothing is thrown.
  try {
    Wire::Read<GetCharacterQuestDto>(withoutCreated);
    ADD_FAILURE() << "read without createdAt";
  } catch (const JsonSerializationException& e) {
    EXPECT_EQ(e.Reason(), "Required property 'createdAt' not found in JSON.");
  }

  // The type says visit_portal while the detail given is collect_resource. The reader does not
  // match one against the other: it fills what the text holds, so code using an objective must
  // check that the detail for its type is there.
  const auto both = Wire::Read<QuestObjectiveDto>(
      R"({"title":"t","target":1,"type":"visit_portal","collect_resource":{"objective":"sap"}})");
  EXPECT_EQ(both.Type, QuestObjectiveDtoType::Visit_portal);
  ASSERT_TRUE(both.Collect_resource);
  EXPECT_EQ(both.Collect_resource->Objective, EResourceType::Sap);
  EXPECT_FALSE(both.Visit_portal);
  // No detail at all is accepted too.
  const auto neither = Wire::Read<QuestObjectiveDto>(R"({"title":"t","target":1,"type":"visit_portal"})");
  EXPECT_FALSE(neither.Collect_resource || neither.Visit_portal || neither.Visit_location || neither.Visit_portal_any);
  // A detail may be missing, but once present it must be complete: the empty object lacks its
  // objective.
  EXPECT_THROW(Wire::Read<QuestObjectiveDto>(R"({"title":"t","target":1,"type":"visit_portal","visit_portal":{}})"),
               JsonSerializationException);
  EXPECT_TRUE(QuestObjectiveVisitLocationDto{}.Objective);

  // A map made in code writes its ten amounts as 0 and its six flags as false, leaving none out.
  // GetCharacterResourcesDto, tested further down, omits what is unset.
  EXPECT_EQ(WriteBoth(ResourcesMapDto{}),
            R"({"exp":0,"sap":0,"fire":0,"water":0,"vita":0,"bio":0,"air":0,"heart":0,"mind":0,"sand":0,)"
            R"("merlion":false,"marinabay":false,"flywheel":false,"artscience":false,"flowerdome":false,"supertree":false})");
  EXPECT_EQ(WriteBoth(QuestTimeDto{}), R"({"start":"0001-01-01T00:00:00+00:00","end":"0001-01-01T00:00:00+00:00"})");

  // Title, target and type are enough for the plain objective read above. The one with progress is
  // refused even with progress and completed added.
  EXPECT_THROW(Wire::Read<QuestObjectiveWithProgressDto>(
                   R"({"title":"t","target":1,"type":"collect_resource","progress":0,"completed":false})"),
               JsonSerializationException);

  // The game builds its quests in memory; a complete one is written with its icons as empty objects.
  GetCharacterQuestDto game;
  game.Character = "player";
  game.Id = "local-1";
  game.Quest->Id = "def-1";
  QuestObjectiveWithProgressDto o;
  o.Title = "Find the cat";
  o.Icon = OmbrelApiTest::AnIcon();
  o.Hidden = true;
  // The list exists from creation, so it can be appended to directly. The objective is copied in,
  // and later changes to o would not reach the quest.
  game.Objectives->push_back(o);
  const auto text = WriteBoth(game);
  // Looks only for the start of the objective, which leaves the members after hidden out of this
  // check. The icon's width does not reach the text.
  EXPECT_NE(text.find(R"("objectives":[{"title":"Find the cat","icon":{},"hidden":true,)"), std::string::npos);
}

// Two rules meet here: a missing group stays empty, but a group that is present fills its missing
// values with defaults.
TEST(WireSettings, MissingGroupsStayNoneAndValuesTakeDefaults) {
  const auto empty = Wire::Read<SettingsDto>("{}");
  EXPECT_FALSE(empty.Portals || empty.Rifts || empty.Loots || empty.WildEncounters || empty.Skills || empty.Validations);
  EXPECT_EQ(WriteBoth(empty), "{}");
  EXPECT_EQ(WriteBoth(SettingsDto{}), "{}");

  // The empty group comes back with both values filled in, so here the output is longer than the
  // input.
  EXPECT_EQ(RoundTrip<SettingsDto>(R"({"rifts":{}})"), R"({"rifts":{"amountPerTile":5,"expirationTime":60}})");

  const auto costs = Wire::Read<SettingsDto>(R"({"skills":{"costs":{"basic":0.2}}})");
  ASSERT_TRUE(costs.Skills && costs.Skills->Costs);
  // The literals need their f: the member is a 32-bit float, and 0.2f widened to double is about
  // 0.20000000298, which does not equal 0.2.
  EXPECT_EQ(costs.Skills->Costs->Basic, 0.2f);
  EXPECT_EQ(costs.Skills->Costs->LongPress, 0.35f);
  EXPECT_EQ(costs.Skills->Costs->Ultimate, 0.5f);
  // Inside skills the same split holds: the two groups the text lacks stay empty, while the two
  // costs it lacks took their defaults.
  EXPECT_FALSE(costs.Skills->Base || costs.Skills->GrowthRate);
  // Floats are written in short form, 0.2 and not the digits of the widened double.
  EXPECT_EQ(Wire::Write(costs), R"({"skills":{"costs":{"basic":0.2,"longPress":0.35,"ultimate":0.5}}})");

  const auto checkIn = Wire::Read<SettingsDto>(R"({"portals":{"checkIn":{}}})");
  EXPECT_FALSE(checkIn.Portals->CheckIn->Rewards);
  EXPECT_EQ(checkIn.Portals->CheckIn->CheckInInterval, 60);
  // Missing rewards are fine, as just shown, but an explicit null is refused. This differs from
  // the check-in date of PortalCheckInStatusDto, where null counts as missing.
  EXPECT_THROW(Wire::Read<SettingsDto>(R"({"portals":{"checkIn":{"rewards":null}}})"), JsonSerializationException);

  // The braces fill members by position, so reordering the members of the record affects this
  // line. The fourth, empty one adds nothing to the text.
  EXPECT_EQ(WriteBoth(SkillsSettingsDto{SkillsBaseSettingsDto{}, CostsBaseSettingsDto{}, SkillsGrowthRateSettingsDto{}, {}}),
            R"({"base":{"energy":282,"sap":688},"costs":{"basic":0.15,"longPress":0.35,"ultimate":0.5},)"
            R"("growthRate":{"energy":1.055,"sap":1.055}})");
  EXPECT_EQ(ValidationsSettingsDto{}.MaxAllowedMovementSpeed, 100);
}

TEST(WireCharacters, EdgeCases) {
  UpdateSkillDto skill;
  skill.Name = "Blaze";
  // Damage, cooldown and cast speed have creation defaults and are written unset; the text holds
  // no energy or type.
  EXPECT_EQ(WriteBoth(skill), R"({"name":"Blaze","damage":20,"cooldown":1.0,"castSpeed":1.0})");

  EXPECT_EQ(RoundTrip<GetCharacterResourcesDto>(R"({"fire":3})"), R"({"fire":3})");
  const auto r = Wire::Read<GetCharacterResourcesDto>(R"({"fire":3})");
  // A resource the text lacks stays empty, so "not sent" can be told apart from an amount of 0.
  EXPECT_FALSE(r.Exp || r.Sap || r.Water || r.Vita || r.Bio || r.Sand || r.Air || r.Mind || r.Heart);
  GetCharacterResourcesDto all;
  // Set out of order on purpose of the check below: heart comes first here but last in the text,
  // because writing follows the record's order and not the order of assignment.
  all.Heart = 1, all.Exp = 2, all.Sand = 3, all.Air = 4;
  EXPECT_EQ(WriteBoth(all), R"({"exp":2,"sand":3,"air":4,"heart":1})");

  // A missing level reads as 0, whereas the avatar type on the next line has to be in the text.
  EXPECT_EQ(Wire::Read<GetCharacterDto>(R"({"nickName":"n","avatarType":"default_male","id":"c"})").Level, 0);
  EXPECT_THROW(Wire::Read<GetCharacterDto>(R"({"nickName":"n","id":"c"})"), JsonSerializationException);

  // The same body is refused by the status record and accepted by the plain skill record, which
  // leaves its upgrade empty.
  EXPECT_THROW(Wire::Read<GetCharacterSkillStatusDto>(R"({"level":1})"), JsonSerializationException);
  EXPECT_FALSE(Wire::Read<GetCharacterSkillDto>(R"({"level":1})").Upgrade);
  EXPECT_TRUE(GetCharacterSkillStatusDto{}.Upgrade && GetCharacterSkillStatusDto{}.Upgrade->Cost);
}

TEST(WireEncounters, EdgeCases) {
  // Loot rewards are kept as free JSON: a mixed array passes here, an object in the table of full
  // bodies.
  EXPECT_EQ(RoundTrip<GetLootDto>(R"({"location":{"type":"Point","coordinates":[]},"id":"l","type":"coins","rewards":[1,"a"]})"),
            R"({"location":{"type":"Point","coordinates":[]},"id":"l","type":"coins","rewards":[1,"a"]})");
  GetLootDto loot;
  loot.Id = "l";
  loot.Location->Type = "Point";
  // Rewards that were not set are written as an empty object, not as null, which the read below
  // refuses.
  EXPECT_EQ(WriteBoth(loot), R"({"location":{"type":"Point","coordinates":[]},"id":"l","type":"coins","rewards":{}})");
  EXPECT_THROW(Wire::Read<GetLootDto>(R"({"location":{"type":"P","coordinates":[]},"id":"l","type":"coins","rewards":null})"),
               JsonSerializationException);

  // SPEED is a marker and not valid JSON, so the text has to go through the helper below before it
  // is read. The search is case-sensitive and passes over the member name "speed".
  const std::string monster = R"({"status":"available","name":"m","health":1,"damage":1,"speed":SPEED,"cooldown":1,"id":"m"})";
  auto with = [&](const std::string& speed) {
    std::string t = monster;
    t.replace(t.find("SPEED"), 5, speed);
    return t;
  };
  const auto m = Wire::Read<GetMonsterDto>(with(R"([[1, 2], ["fast"]])"));
  ASSERT_EQ(m.Speed->size(), 2u);
  // Speed is a list of lists whose innermost values may be any JSON, numbers and strings alike.
  // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ((*m.Speed)[0], (std::vector<Json>{1, 2}));
  EXPECT_EQ((*m.Speed)[1], (std::vector<Json>{"fast"}));
  EXPECT_THROW(Wire::Read<GetMonsterDto>(with("null")), JsonSerializationException);
  // The outer list must hold lists, so a bare number in it is refused. A null is refused in place
  // of the whole list, though the table has one accepted inside a row.
  EXPECT_THROW(Wire::Read<GetMonsterDto>(with("[1]")), JsonSerializationException);

  // Name and speed have no default to send and are left out, while status and the numbers go out
  // with theirs.
  EXPECT_EQ(WriteBoth(UpdateMonsterDto{}), R"({"status":"available","health":20,"damage":20,"cooldown":1.0})");
  EXPECT_EQ(WriteBoth(ClaimWorldWildEncounterDto{EPerformanceType::Great, {}}), R"({"performance":"great"})");
  EXPECT_EQ(WriteBoth(ClaimRewardsDTO{EDifficultyType::Hard, {}}), R"({"difficulty":"hard"})");
  EXPECT_TRUE(GetWorldWildEncounterDto{}.WildEncounter);
}

TEST(WireUsers, EdgeCases) {
  const auto u = Wire::Read<GetUserDto>(
      R"({"email":"e","providers":{"firebase":{"uid":"f"}},"hasAcceptedTerms":false,"id":"u"})");
  EXPECT_EQ(u.AcceptedTermsAt, DateTimeOffset::MinValue());
  EXPECT_THROW(Wire::Read<GetUserDto>(R"({"email":"e","hasAcceptedTerms":false,"id":"u"})"), JsonSerializationException);
  // Providers must be present and must also contain firebase; an empty object is not enough.
  EXPECT_THROW(Wire::Read<GetUserDto>(R"({"email":"e","providers":{},"hasAcceptedTerms":false,"id":"u"})"),
               JsonSerializationException);
  EXPECT_TRUE(GetUserDto{}.Providers && GetUserDto{}.Providers->Firebase);

  // Left without its closing brace so that each tail can add a member or simply close the object.
  const std::string row = R"({"characterId":"c","characterName":"n","rank":1,"score":2,"type":"t")";
  for (const std::string& tail : {std::string("}"), std::string(R"(,"energyType":null})")}) {
    const auto e = Wire::Read<GetExplorerDto>(row + tail);
    EXPECT_FALSE(e.EnergyType);
    // An empty energy type is dropped on writing, so the body that had a null comes back without
    // the member.
    EXPECT_EQ(Wire::Write(e).find("energyType"), std::string::npos);
  }
  EXPECT_EQ(Wire::Read<GetExplorerDto>(row + R"(,"energyType":"heart"})").EnergyType, EEnergyType::Heart);

  // Protectors come as a bare array. The object with a data member that the other lists use is
  // refused for them.
  EXPECT_TRUE(Wire::Read<std::vector<GetProtectorDto>>("[]").empty());
  EXPECT_THROW(Wire::Read<std::vector<GetProtectorDto>>(R"({"data":[]})"), JsonSerializationException);
}

TEST(WireErrorBodies, CreationDefaultsAndRequiredMembers) {
  EXPECT_EQ(BadRequestResponseDto{}.Error, "Bad Request");
  EXPECT_EQ(UnauthorizedResponseDto{}.Error, "Unauthorized");
  EXPECT_FALSE(UnauthorizedResponseDto{}.Message);
  // The forbidden body starts without an error text, unlike the others checked here, so code that
  // builds one has to set it.
  EXPECT_FALSE(ForbiddenResponseDto{}.Error);
  EXPECT_EQ(NotFoundResponseDto{}.Error, "Not Found");
  EXPECT_EQ(ConflictResponseDto{}.Error, "Conflict");
  EXPECT_TRUE(ConflictResponseDto{}.Items && ConflictResponseDto{}.Items->empty());
  EXPECT_EQ(InternalServerErroResponseDto{}.Error, "Internal Server Error");
  // The default "Unauthorized" applies to records made in code. On reading, the error must be in
  // the text, and the next line shows that the text's value wins.
  EXPECT_THROW(Wire::Read<UnauthorizedResponseDto>(R"({"message":"m"})"), JsonSerializationException);
  EXPECT_EQ(Wire::Read<UnauthorizedResponseDto>(R"({"message":"m","error":"E"})").Error, "E");
  // Details may be missing but not null, the same rule as for check-in rewards.
  EXPECT_THROW(Wire::Read<ForbiddenResponseDto>(R"({"message":"m","error":"E","details":null})"), JsonSerializationException);
  EXPECT_FALSE(Wire::Read<ForbiddenResponseDto>(R"({"message":"m","error":"E"})").Details);
  // The expected name repeats the type's spelling letter for letter, so renaming the type means
  // changing this text too.
  EXPECT_EQ(Wire::TypeName<InternalServerErroResponseDto>(), "InternalServerErroResponseDto");
  EXPECT_EQ(Wire::TypeName<GetMapPortalsDto>(), "GetMapPortalsDto");
}
