/*
 * Applies one set of checks to a compile-time list of record types: the table name matches the C++
 * type, the JSON names stay distinct without regard to case, and a default record survives writing
 * and reading. CheckAll unpacks the list into one Check call per type, and the calls share a set
 * of names that reveals repeats at the end. Type names are read through the C++ ABI header, so the
 * file needs a compiler that provides it.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <typeinfo>

#include "tests/backend/model/TestSupport.h"

using namespace OmbrelApi;

namespace {

// Carries the types and no data, so passing Every{} creates none of the records and lets CheckAll
// deduce the pack.
template <class... T>
struct Records {};

using Every = Records<
    // portals
    LocationPointDto, GetMapPortalDto, GetMapPortalsDto, GetPortalDto, CreatePortalDto, UpdatePortalDto, PortalItem,
    PortalRewardsDto, PortalPartnerDto, PortalCheckInStatusDto, PortalCheckInClaimDto, PortalCheckInRewardsDto,
    GetAllPortalDto,
    // errors
    BadRequestResponseDto, Error, UnauthorizedResponseDto, ForbiddenResponseDto, NotFoundResponseDto,
    ConflictResponseDto, InternalServerErroResponseDto,
    // quests
    ResourcesMapDto, QuestRewardsDto, QuestTimeDto, QuestObjectiveCollectResourceDto, QuestObjectiveDefeatEnemyDto,
    QuestObjectiveDefeatEnemyDifficultyDto, QuestObjectiveVisitPortalDto, QuestObjectiveVisitLocationDto,
    QuestObjectiveInteractWildEncounterDto, QuestObjectiveInteractScoreDto, QuestObjectiveUpgradeSkillTypeDto,
    QuestObjectiveUpgradeSkillDto, QuestObjectiveUpgradeEnergyDto, QuestObjectiveVisitPortalEnergyDto,
    QuestObjectiveVisitPortalTypeDto, QuestObjectiveVisitPortalAnyDto, QuestObjectiveDto, QuestObjectiveWithProgressDto,
    CreateQuestDto, QuestDto, UpdateQuestDto, GetQuestDto, CharacterQuestDetailsDto, GetCharacterQuestDto, GetAllQuestDto,
    GetAllCharacterQuestDto,
    // settings
    SettingsDto, PortalsSettingsDto, PortalsCheckInSettingsDto, RiftsSettingsDto, LootsSettingsDto,
    WorldWildEncountersSettingsDto, SkillsSettingsDto, SkillsBaseSettingsDto, CostsBaseSettingsDto,
    SkillsGrowthRateSettingsDto, ValidationsSettingsDto,
    // characters and skills
    CreateCharacterDto, GetCharacterDto, UpdateCharacterDto, UpdateNicknameDTO, GetAllCharacterDto,
    GetCharacterResourcesDto, RefId, SkillResourcesDto, UpgradeInfoDto, GetCharacterSkillDto, GetCharacterSkillStatusDto,
    GetSkillDto, UpdateSkillDto, GetAllCharacterSkillDto, GetAllSkillDto, NotEnoughResources, ResourceDetails,
    // encounters, rifts, monsters, loots, balance
    GetWildEncounterDto, UpdateWildEncounterDto, GetWorldWildEncounterDto, ClaimWorldWildEncounterDto, GetRiftDto,
    InteractRiftDto, GetMonsterDto, UpdateMonsterDto, ClaimRewardsDTO, GetLootDto, GetBalanceDTO, AddBalanceDTO,
    GetAllWildEncountersDto, GetAllWorldWildEncountersDto, GetRiftsDto, GetAllMonstersDto, GetAllLootsDto,
    // users, visits, leaderboards
    AuthProviderDto, AuthProvidersDto, GetUserDto, GetAllUserDto, SignOutDto, GetPortalVisitDto, GetPortalsVisitsDto,
    GetExplorerDto, GetAllExplorerDto, GetProtectorDto>;

std::string Demangled(const std::type_info& t) {
  int status = 0;
  // Given no buffer, the demangler allocates the text with malloc, so it must be released with
  // free and not delete.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return name.get();
}

template <class T>
void Check(std::set<std::string>& names) {
  // The null pointer only carries the type, so the descriptor is chosen without building a record.
  const auto& desc = DescriptorOf(static_cast<const T*>(nullptr));
  const std::string name(Wire::TypeName<T>());
  SCOPED_TRACE(name);
  names.insert(name);

  // The table's type name is the C++ name (pages are one template, so only their item is checked).
  const std::string cpp = Demangled(typeid(T));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (cpp.rfind("OmbrelApi::Page<", 0) != 0) {
    EXPECT_EQ("OmbrelApi::" + name, cpp);
  }

  // JSON names are unique even ignoring case, so matching cannot be ambiguous.
  std::set<std::string> lowered;
  for (std::size_t i = 0; i < desc.count; ++i) {
    std::string n(desc.fields[i].name);
    for (char& c : n) c = OmbrelApi::detail::AsciiLower(c);
    // Two fields named userId and UserID would both become userid, and the second insert would
    // return false.
    EXPECT_TRUE(lowered.insert(n).second) << n;
  }

  // A new record is either written (and reads back to the same text) or refused for a
  // required member without value; nothing else.
  try {
    const std::string text = Wire::Write(T{});
    // Comparing texts spares the records an equality operator.
    EXPECT_EQ(OmbrelApiTest::RoundTrip<T>(text), text);
  } catch (const JsonSerializationException& e) {
    // Any other reason fails the test.
    EXPECT_EQ(e.Reason().rfind("Required property '", 0), 0u) << e.what();
  }
}

template <class... T>
std::size_t CheckAll(Records<T...>) {
  std::set<std::string> names;
  (Check<T>(names), ...);
  // The set merges equal names, so one repeat among 101 types would leave 100.
  EXPECT_EQ(names.size(), sizeof...(T)) << "type names repeat";
  return sizeof...(T);
}

}  // namespace

// The literal count makes a type dropped from the list visible; adding one means raising it.
TEST(WireRecords, AllHundredAndOneRecordsHaveTablesNamedAfterTheirTypes) { EXPECT_EQ(CheckAll(Every{}), 101u); }
