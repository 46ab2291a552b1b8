/*
 * Pins the enumeration tables that JSON reading and writing depend on: member order, numbers, C++
 * names and wire strings. Listing flattens an EnumTraits table into one line of text, and the
 * first test compares that text with a written-out golden string. ESkill is held to a naming rule
 * instead of a list. The remaining tests cover the conversions built on the tables, from text to
 * member and back, and check that the reward record's JSON names run parallel to the EResourceType
 * table. Renaming, renumbering or reordering a member therefore has to be matched here by hand.
 */
#include <gtest/gtest.h>

#include "backend/model/Model.h"

using namespace OmbrelApi;

namespace {

// "0 Fire fire|1 Water water|..." for every member of E, in table order.
template <class E>
std::string Listing() {
  // The number comes from the member's value and the position from the table, so a renumbered
  // member and a moved one both change the text. EEntityStatus gives "0 Available available|1
  // Unavailable unavailable".
  std::string out;
  for (const auto& e : EnumTraits<E>::entries) {
    // The separator goes in front of later entries, which leaves none at either end. The emptiness
    // test can stand for "first entry" because an entry adds at least a number and two spaces.
    if (!out.empty()) out += '|';
    out += std::to_string(static_cast<int>(e.value)) + ' ' + std::string(e.name) + ' ' + std::string(e.wire);
  }
  return out;
}

// One row of the golden table. The actual text is an owning string because Listing returns a
// temporary that a view would outlive; the other two are views of literals or of the constants
// below, which live for the whole run.
struct Golden {
  std::string_view enumeration;
  std::string actual;
  std::string_view expected;
};

// These five constants are shared by enumerations that are separate C++ types but must agree on
// the wire. Changing one of them changes what is demanded of each row that names it; an
// enumeration that is to differ from its siblings needs its own text in the table.
const std::string kEnergies = "0 Fire fire|1 Water water|2 Vita vita|3 Bio bio|4 Air air|5 Heart heart|6 Mind mind|7 Sand sand";
const std::string kLayers =
    "0 Building building|1 Highway highway|2 Footway footway|3 Leisure leisure|4 Landuse landuse|5 Natural natural|"
    "6 Unknown unknown";
const std::string kKinds =
    "0 Collect_resource collect_resource|1 Visit_location visit_location|2 Visit_portal visit_portal|"
    "3 Visit_portal_energy visit_portal_energy|4 Visit_portal_type visit_portal_type|5 Visit_portal_any visit_portal_any|"
    "6 Defeat_enemy defeat_enemy|7 Defeat_enemy_difficulty defeat_enemy_difficulty|"
    "8 Interact_wild_encounter interact_wild_encounter|9 Interact_wild_encounter_score interact_wild_encounter_score|"
    "10 Upgrade_skill_type upgrade_skill_type|11 Upgrade_skill upgrade_skill|12 Upgrade_skill_energy upgrade_skill_energy";
const std::string kOrigins = "0 Official official|1 Community community";
const std::string kStates = "0 Active active|1 Inactive inactive|2 Hidden hidden";

}  // namespace

// A new enumeration is not picked up by itself: it needs a row here. ESkill has no row because the
// next test derives its 24 entries from a rule.
TEST(WireEnums, EveryEnumerationHasItsMembersNumbersAndWireStrings) {
  const Golden goldens[] = {
      {"ErrorMessages", Listing<ErrorMessages>(),
       "0 BAD_REQUEST BAD_REQUEST|1 USER_NOT_FOUND USER_NOT_FOUND|2 EMAIL_ALREADY_TAKEN EMAIL_ALREADY_TAKEN|"
       "3 INVALID_CREDENTIALS INVALID_CREDENTIALS|4 INVALID_NICKNAME_PROFANE INVALID_NICKNAME_PROFANE|"
       "5 INVALID_NICKNAME_ALPHANUMERIC INVALID_NICKNAME_ALPHANUMERIC|6 INVALID_NICKNAME_LENGTH INVALID_NICKNAME_LENGTH|"
       "7 PASSWORD_TOO_WEAK PASSWORD_TOO_WEAK|8 UNAUTHORIZED UNAUTHORIZED|9 FORBIDDEN FORBIDDEN|"
       "10 INTERNAL_SERVER_ERROR INTERNAL_SERVER_ERROR|11 INVALID_OBJECT_ID INVALID_OBJECT_ID|"
       "12 BATTLE_REWARD_CLAIMED BATTLE_REWARD_CLAIMED|13 CHARACTER_ID_NOT_FOUND CHARACTER_ID_NOT_FOUND|"
       "14 TILE_TYPE_NOT_FOUND TILE_TYPE_NOT_FOUND"},
      {"EEntityStatus", Listing<EEntityStatus>(), "0 Available available|1 Unavailable unavailable"},
      {"EDifficultyWildEncounter", Listing<EDifficultyWildEncounter>(), "0 Easy easy|1 Medium medium|2 Hard hard"},
      {"ETypeBeast", Listing<ETypeBeast>(), "0 Plant plant|1 Bird bird"},
      {"EPerformanceType", Listing<EPerformanceType>(), "0 Rookie rookie|1 Good good|2 Great great|3 Excellent excellent"},
      {"EEnergyType", Listing<EEnergyType>(), kEnergies},
      {"EPortalType", Listing<EPortalType>(),
       "0 Food food|1 Water water|2 Green_space green_space|3 Social social|4 Education education|"
       "5 Transportation transportation|6 Shop shop|7 Waste_disposal waste_disposal"},
      {"ECharacterAvatarType", Listing<ECharacterAvatarType>(), "0 Default_male default_male|1 Default_female default_female"},
      {"ESkillType", Listing<ESkillType>(), "0 Basic basic|1 Long_press long_press|2 Ultimate ultimate"},
      {"EPortalCheckInStatus", Listing<EPortalCheckInStatus>(), "0 Available available|1 On_cooldown on_cooldown"},
      {"EDifficultyType", Listing<EDifficultyType>(), "0 Easy easy|1 Medium medium|2 Hard hard"},
      {"ELootType", Listing<ELootType>(), "0 Coins coins|1 Sap sap|2 Chest chest|3 LootBox loot-box"},
      {"EQuestAssignment", Listing<EQuestAssignment>(), "0 Auto auto|1 Manual manual"},
      {"EQuestRepeatFrequency", Listing<EQuestRepeatFrequency>(), "0 Daily daily|1 Weekly weekly|2 Monthly monthly"},
      {"EResourceType", Listing<EResourceType>(),
       "0 Exp exp|1 Sap sap|2 Fire fire|3 Water water|4 Vita vita|5 Bio bio|6 Air air|7 Heart heart|8 Mind mind|"
       "9 Sand sand|10 Merlion merlion|11 MarinaBay marinabay|12 FlyWheel flywheel|13 ArtScience artscience|"
       "14 FlowerDome flowerdome|15 SuperTree supertree"},
      {"EMonsterType", Listing<EMonsterType>(), "0 Rottot rottot|1 Masqu masqu|2 Toximus toximus"},
      {"EWildEncounterType", Listing<EWildEncounterType>(),
       "0 Heliconia heliconia|1 Kingfisher kingfisher|2 BlackHornbill black-hornbill"},
      {"ECharacterQuestStatus", Listing<ECharacterQuestStatus>(),
       "0 In_progress in_progress|1 Completed completed|2 Failed failed|3 Claimed claimed"},
      {"Type", Listing<Type>(), "0 Rift rift|1 WildEncounter wild-encounter|2 Loot loot"},
      {"Anonymous", Listing<Anonymous>(), kLayers},
      {"Anonymous2", Listing<Anonymous2>(), kLayers},
      {"QuestObjectiveVisitPortalEnergyDtoObjective", Listing<QuestObjectiveVisitPortalEnergyDtoObjective>(), kEnergies},
      {"QuestObjectiveDtoType", Listing<QuestObjectiveDtoType>(), kKinds},
      {"QuestObjectiveWithProgressDtoType", Listing<QuestObjectiveWithProgressDtoType>(), kKinds},
      {"CreateQuestDtoType", Listing<CreateQuestDtoType>(), kOrigins},
      {"GetQuestDtoType", Listing<GetQuestDtoType>(), kOrigins},
      {"UpdateQuestDtoType", Listing<UpdateQuestDtoType>(), kOrigins},
      {"QuestDtoType", Listing<QuestDtoType>(), kOrigins},
      {"CharacterQuestDetailsDtoType", Listing<CharacterQuestDetailsDtoType>(), kOrigins},
      {"CreateQuestDtoStatus", Listing<CreateQuestDtoStatus>(), kStates},
      {"GetQuestDtoStatus", Listing<GetQuestDtoStatus>(), kStates},
      {"UpdateQuestDtoStatus", Listing<UpdateQuestDtoStatus>(), kStates},
      {"QuestDtoStatus", Listing<QuestDtoStatus>(), kStates},
      {"CharacterQuestDetailsDtoStatus", Listing<CharacterQuestDetailsDtoStatus>(), kStates},
  };
  // The rows that share a constant would fail with the same expected text, so the enumeration's
  // name is added to tell them apart.
  for (const auto& g : goldens) EXPECT_EQ(g.actual, g.expected) << g.enumeration;
}

// The table runs through the eight energies once per group, giving 8 * 3 = 24 entries. For i = 9
// the energy is entry 9 % 8 = 1 (Water) and the group is 9 / 8 = 1 (long), so the wire string is
// "water_long_1" and the name "Water_long_1". The order of EEnergyType is thus part of the rule.
TEST(WireEnums, SkillFollowsItsNamingRule) {
  const char* groups[] = {"basic", "long", "ultimate"};
  // Asserted rather than expected, since the loop indexes up to 23 and must not run past a shorter
  // table.
  ASSERT_EQ(EnumTraits<ESkill>::entries.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    const auto& energy = EnumTraits<EEnergyType>::entries[static_cast<std::size_t>(i % 8)];
    const auto& e = EnumTraits<ESkill>::entries[static_cast<std::size_t>(i)];
    EXPECT_EQ(static_cast<int>(e.value), i);
    EXPECT_EQ(e.wire, std::string(energy.wire) + "_" + groups[i / 8] + "_1");
    EXPECT_EQ(e.name, std::string(energy.name) + "_" + groups[i / 8] + "_1");
  }
}

// A number is accepted even when no member has it: "9" gives the value 9 although the energies end
// at 7. Text must match as a whole, so a leading blank, an extra letter or a fraction gives no
// value, and neither does a number too large for the enumeration.
TEST(WireEnums, ParsingMatchesExactlyThenIgnoringCaseThenByNumber) {
  struct Case {
    std::string_view text;
    // The expected number, or none where parsing has to refuse the text. It is an int because
    // values such as 9 and -1 have no member to name them.
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"fire", 0}, {"FIRE", 0}, {"Fire", 0}, {"sAnD", 7}, {"9", 9}, {"-1", -1}, {"+3", 3},
      {"firee", std::nullopt}, {"", std::nullopt}, {" fire", std::nullopt}, {"1.5", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseEnum<EEnergyType>(c.text);
    if (c.expected) {
      // Stops here on a refusal, because the next line dereferences the result.
      ASSERT_TRUE(parsed.has_value()) << c.text;
      EXPECT_EQ(static_cast<int>(*parsed), *c.expected) << c.text;
    } else {
      EXPECT_FALSE(parsed.has_value()) << c.text;
    }
  }
  // Member names are matched too where they differ from the wire string.
  EXPECT_EQ(ParseEnum<ELootType>("LootBox"), ELootType::LootBox);
  EXPECT_EQ(ParseEnum<ELootType>("loot-box"), ELootType::LootBox);
  // Ignoring case applies to wire strings with punctuation as well; the member name BlackHornbill
  // has no hyphen, so only the wire string can match this text.
  EXPECT_EQ(ParseEnum<EWildEncounterType>("BLACK-HORNBILL"), EWildEncounterType::BlackHornbill);
}

// Both conversions fall back to the decimal digits instead of failing. Together with ParseEnum,
// which reads "9" as 9, an unlisted number survives a trip through text.
TEST(WireEnums, NumbersThatNameNoMemberKeepTheirNumber) {
  const auto e = static_cast<EEnergyType>(9);
  EXPECT_EQ(WireString(e), "9");
  EXPECT_EQ(MemberName(e), "9");
  EXPECT_EQ(MemberName(EPerformanceType::Excellent), "Excellent");
  EXPECT_EQ(WireString(EPortalType::Waste_disposal), "waste_disposal");
}

TEST(WireEnums, ResourceTypeNamesMatchTheRewardRecordMembers) {
  // The reward record's JSON names are the resource types' wire strings, in the same order.
  const auto& desc = DescriptorOf(static_cast<const ResourcesMapDto*>(nullptr));
  // The typed null pointer above only selects the record type; no record is created. The counts
  // have to agree before the loop, which indexes both tables with the same i.
  ASSERT_EQ(desc.count, EnumTraits<EResourceType>::entries.size());
  for (std::size_t i = 0; i < desc.count; ++i) EXPECT_EQ(desc.fields[i].name, EnumTraits<EResourceType>::entries[i].wire);
}
