/*
 * Declares the quest side of the JSON data model as plain structs with public members and no
 * methods. They nest: reward amounts sit in a rewards record, objective variants sit as optionals
 * in an objective, and the definition records and the character's quest hold lists of objectives.
 * Each struct is paired with a DescriptorOf overload, whose table the JSON engine uses to read and
 * write it. Members that start engaged, such as most Rewards, differ from those that start empty,
 * so a default-constructed record already carries some content. The two aliases near the end wrap
 * records in pages for list answers.
 */
#pragma once

#include <memory>

#include "backend/model/Page.h"
#include "backend/model/PortalRecords.h"

namespace engine::UIElements {
// Declaring it is enough here: a shared_ptr may point to an incomplete type, so the records that
// hold one can be copied and destroyed without the definition.
struct Texture2D;  // the game's in-memory image; this model never looks inside it
}

namespace OmbrelApi {

// Reward amounts and landmark sticker flags; also the game's reward record. The member names
// equal the member names of EResourceType, in the same order.
struct ResourcesMapDto {
  // Plain integers, not optionals, so a record that was never given an amount looks the same as
  // one that was given 0.
  std::int32_t Exp = 0;
  std::int32_t Sap = 0;
  std::int32_t Fire = 0;
  std::int32_t Water = 0;
  std::int32_t Vita = 0;
  std::int32_t Bio = 0;
  std::int32_t Air = 0;
  std::int32_t Heart = 0;
  std::int32_t Mind = 0;
  std::int32_t Sand = 0;
  // The flags have the same limit: false stands both for a flag that was not given and for one
  // given as false.
  bool Merlion = false;
  bool MarinaBay = false;
  bool FlyWheel = false;
  bool ArtScience = false;
  bool FlowerDome = false;
  bool SuperTree = false;
  // Receives the JSON members that match no typed member. The writer puts them out after the typed
  // ones, so data this model does not know survives being read and written back.
  JsonObject AdditionalProperties;
};

struct QuestRewardsDto {
  // Starts engaged: a fresh QuestRewardsDto holds a map of zeros, not an absent map. Call reset()
  // when no map is meant.
  std::optional<ResourcesMapDto> Resources = ResourcesMapDto{};
  JsonObject AdditionalProperties;
};

// A quest's time window; both dates are always written.
struct QuestTimeDto {
  DateTimeOffset Start;
  DateTimeOffset End;
  JsonObject AdditionalProperties;
};

// The objective variants: one member "objective" each.
struct QuestObjectiveCollectResourceDto {
  // Value-initialised, so a fresh record holds the enumerator numbered 0 and cannot show that no
  // objective was chosen. The same holds for the other enum members below.
  EResourceType Objective{};
  JsonObject AdditionalProperties;
};
struct QuestObjectiveDefeatEnemyDto {
  EMonsterType Objective{};
  JsonObject AdditionalProperties;
};
struct QuestObjectiveDefeatEnemyDifficultyDto {
  EDifficultyType Objective{};
  JsonObject AdditionalProperties;
};
struct QuestObjectiveVisitPortalDto {
  // The portal is given as text, unlike the variants that pick from an enum.
  Text Objective;
  JsonObject AdditionalProperties;
};
struct QuestObjectiveVisitLocationDto {
  // Starts engaged with a default point, so has_value() does not tell whether a location was
  // really supplied.
  std::optional<LocationPointDto> Objective = LocationPointDto{};
  JsonObject AdditionalProperties;
};
struct QuestObjectiveInteractWildEncounterDto {
  EWildEncounterType Objective{};
  JsonObject AdditionalProperties;
};
// Serves the member Interact_wild_encounter_score, whose name is longer than that of this type.
struct QuestObjectiveInteractScoreDto {
  EPerformanceType Objective{};
  JsonObject AdditionalProperties;
};
struct QuestObjectiveUpgradeSkillTypeDto {
  ESkillType Objective{};
  JsonObject AdditionalProperties;
};
struct QuestObjectiveUpgradeSkillDto {
  ESkill Objective{};
  JsonObject AdditionalProperties;
};
// Serves the member Upgrade_skill_energy of the objective records.
struct QuestObjectiveUpgradeEnergyDto {
  EEnergyType Objective{};
  JsonObject AdditionalProperties;
};
// Its objective has a type of its own and not the EEnergyType of the upgrade variant, so moving a
// value between the two needs a conversion.
struct QuestObjectiveVisitPortalEnergyDto {
  QuestObjectiveVisitPortalEnergyDtoObjective Objective{};
  JsonObject AdditionalProperties;
};
struct QuestObjectiveVisitPortalTypeDto {
  EPortalType Objective{};
  JsonObject AdditionalProperties;
};
// Has the same shape as QuestObjectiveVisitPortalDto but stays a separate type, because
// DescriptorOf picks the table by type.
struct QuestObjectiveVisitPortalAnyDto {
  Text Objective;
  JsonObject AdditionalProperties;
};

// An objective of a quest definition. Type and the variant members are independent.
struct QuestObjectiveDto {
  Text Title;
  std::int32_t Target = 0;
  // Setting Type fills none of the optionals below. Code that switches on it must still test that
  // the matching variant holds a value before using it.
  QuestObjectiveDtoType Type{};
  // The variants start empty, so a fresh objective has none of them, and the type system would let
  // several be set at once.
  std::optional<QuestObjectiveCollectResourceDto> Collect_resource;
  std::optional<QuestObjectiveDefeatEnemyDto> Defeat_enemy;
  std::optional<QuestObjectiveDefeatEnemyDifficultyDto> Defeat_enemy_difficulty;
  std::optional<QuestObjectiveVisitPortalDto> Visit_portal;
  std::optional<QuestObjectiveVisitLocationDto> Visit_location;
  std::optional<QuestObjectiveInteractWildEncounterDto> Interact_wild_encounter;
  std::optional<QuestObjectiveInteractScoreDto> Interact_wild_encounter_score;
  std::optional<QuestObjectiveUpgradeSkillTypeDto> Upgrade_skill_type;
  std::optional<QuestObjectiveUpgradeSkillDto> Upgrade_skill;
  std::optional<QuestObjectiveUpgradeEnergyDto> Upgrade_skill_energy;
  std::optional<QuestObjectiveVisitPortalEnergyDto> Visit_portal_energy;
  std::optional<QuestObjectiveVisitPortalTypeDto> Visit_portal_type;
  std::optional<QuestObjectiveVisitPortalAnyDto> Visit_portal_any;
  JsonObject AdditionalProperties;
};

// An objective of a character's quest, with progress.
struct QuestObjectiveWithProgressDto {
  Text Title;
  // An image of the game; it has no JSON form, so a JSON "icon" never becomes one.
  std::shared_ptr<engine::UIElements::Texture2D> Icon;
  bool Hidden = false;
  std::int32_t Target = 0;
  // An enum type separate from QuestObjectiveDtoType, so a definition's objective is copied into
  // this record member by member, with a conversion for Type.
  QuestObjectiveWithProgressDtoType Type{};
  std::optional<QuestObjectiveCollectResourceDto> Collect_resource;
  std::optional<QuestObjectiveDefeatEnemyDto> Defeat_enemy;
  std::optional<QuestObjectiveDefeatEnemyDifficultyDto> Defeat_enemy_difficulty;
  std::optional<QuestObjectiveVisitPortalDto> Visit_portal;
  std::optional<QuestObjectiveVisitLocationDto> Visit_location;
  std::optional<QuestObjectiveInteractWildEncounterDto> Interact_wild_encounter;
  std::optional<QuestObjectiveInteractScoreDto> Interact_wild_encounter_score;
  std::optional<QuestObjectiveUpgradeSkillTypeDto> Upgrade_skill_type;
  std::optional<QuestObjectiveUpgradeSkillDto> Upgrade_skill;
  std::optional<QuestObjectiveUpgradeEnergyDto> Upgrade_skill_energy;
  std::optional<QuestObjectiveVisitPortalEnergyDto> Visit_portal_energy;
  std::optional<QuestObjectiveVisitPortalTypeDto> Visit_portal_type;
  std::optional<QuestObjectiveVisitPortalAnyDto> Visit_portal_any;
  // A double beside the 32-bit Target. Comparing the two is exact on the Target side, since a
  // double holds every 32-bit integer.
  double Progress = 0;
  // Stored as given and not derived: changing Progress or Target leaves Completed as it was.
  bool Completed = false;
  JsonObject AdditionalProperties;
};

// Quest definition records: the same nine leading members, each with its own origin and state types.
struct CreateQuestDto {
  // Type and Status have different enum types in each definition record, so one record cannot
  // simply be assigned to another, although the other members match.
  CreateQuestDtoType Type{};
  Text Title;
  Text Description;
  EQuestAssignment Assignment{};
  EQuestRepeatFrequency Repeatable{};
  CreateQuestDtoStatus Status{};
  // Engaged from the start with zero amounts, so a quest made without touching Rewards still
  // carries a rewards record.
  std::optional<QuestRewardsDto> Rewards = QuestRewardsDto{};
  // Starts empty, which leaves the quest without a time window until one is assigned.
  std::optional<QuestTimeDto> Time;
  Text Owner;
  List<QuestObjectiveDto> Objectives = std::vector<QuestObjectiveDto>{};
  JsonObject AdditionalProperties;
};

struct QuestDto {
  QuestDtoType Type{};
  Text Title;
  Text Description;
  EQuestAssignment Assignment{};
  EQuestRepeatFrequency Repeatable{};
  QuestDtoStatus Status{};
  std::optional<QuestRewardsDto> Rewards = QuestRewardsDto{};
  std::optional<QuestTimeDto> Time;
  Text Owner;
  List<QuestObjectiveDto> Objectives = std::vector<QuestObjectiveDto>{};
  JsonObject AdditionalProperties;
};

// Rewards and Objectives have no initialiser here, unlike in the other definition records. An
// update therefore does not start out carrying zero rewards, but Type, Status and the other enums
// still hold a value from the start.
struct UpdateQuestDto {
  UpdateQuestDtoType Type{};
  Text Title;
  Text Description;
  EQuestAssignment Assignment{};
  EQuestRepeatFrequency Repeatable{};
  UpdateQuestDtoStatus Status{};
  std::optional<QuestRewardsDto> Rewards;
  std::optional<QuestTimeDto> Time;
  Text Owner;
  List<QuestObjectiveDto> Objectives;
  JsonObject AdditionalProperties;
};

// Adds to the nine leading members the id and the record of who created, updated and deleted the
// quest, and when.
struct GetQuestDto {
  GetQuestDtoType Type{};
  Text Title;
  Text Description;
  EQuestAssignment Assignment{};
  EQuestRepeatFrequency Repeatable{};
  GetQuestDtoStatus Status{};
  std::optional<QuestRewardsDto> Rewards = QuestRewardsDto{};
  std::optional<QuestTimeDto> Time;
  Text Owner;
  List<QuestObjectiveDto> Objectives = std::vector<QuestObjectiveDto>{};
  Text CreatedBy;
  // The three dates are plain values and not optionals, so a fresh record holds default dates, not
  // missing ones.
  DateTimeOffset CreatedAt;
  Text UpdatedBy;
  DateTimeOffset UpdatedAt;
  Text DeletedBy;
  DateTimeOffset DeletedAt;
  Text Id;
  JsonObject AdditionalProperties;
};

// The quest definition as embedded in a character's quest (no objectives).
struct CharacterQuestDetailsDto {
  CharacterQuestDetailsDtoType Type{};
  Text Title;
  Text Description;
  EQuestAssignment Assignment{};
  EQuestRepeatFrequency Repeatable{};
  CharacterQuestDetailsDtoStatus Status{};
  std::optional<QuestRewardsDto> Rewards = QuestRewardsDto{};
  std::optional<QuestTimeDto> Time;
  Text Owner;
  Text CreatedBy;
  DateTimeOffset CreatedAt;
  Text UpdatedBy;
  DateTimeOffset UpdatedAt;
  Text DeletedBy;
  DateTimeOffset DeletedAt;
  Text Id;
  JsonObject AdditionalProperties;
};

// A character's quest; also the game's quest model.
struct GetCharacterQuestDto {
  Text Character;
  ECharacterQuestStatus Status{};
  // Progress and Target are doubles for the whole quest, while each objective below keeps its
  // Target as a 32-bit integer.
  double Progress = 0;
  double Target = 0;
  DateTimeOffset StartedAt;
  DateTimeOffset CompletedAt;
  DateTimeOffset ClaimedAt;
  DateTimeOffset CreatedAt;
  DateTimeOffset UpdatedAt;
  // The objectives stand here and not inside Quest, because their progress belongs to this
  // character and the embedded definition is shared in meaning by others.
  List<QuestObjectiveWithProgressDto> Objectives = std::vector<QuestObjectiveWithProgressDto>{};
  Text Id;
  // Starts engaged with a default definition, so test its members, not its presence, to learn
  // whether a real quest was loaded.
  std::optional<CharacterQuestDetailsDto> Quest = CharacterQuestDetailsDto{};
  JsonObject AdditionalProperties;
};

// The specialisation must come before anything instantiates Page for this record with the name;
// declared later, it would make the program ill-formed. The text equals the alias below.
template <>
struct PageName<GetCharacterQuestDto> {
  static constexpr std::string_view value = "GetAllCharacterQuestDto";
};
// Bound by the same order as the specialisation above.
template <>
struct PageName<GetQuestDto> {
  static constexpr std::string_view value = "GetAllQuestDto";
};
using GetAllCharacterQuestDto = Page<GetCharacterQuestDto>;
using GetAllQuestDto = Page<GetQuestDto>;

// The argument serves to choose the overload by its static type. Because the records live in the
// same namespace, argument-dependent lookup finds these functions from templates in other
// namespaces. A new record needs its own overload here.
const Wire::RecordDesc& DescriptorOf(const ResourcesMapDto*);
const Wire::RecordDesc& DescriptorOf(const QuestRewardsDto*);
const Wire::RecordDesc& DescriptorOf(const QuestTimeDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveCollectResourceDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveDefeatEnemyDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveDefeatEnemyDifficultyDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveVisitLocationDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveInteractWildEncounterDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveInteractScoreDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveUpgradeSkillTypeDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveUpgradeSkillDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveUpgradeEnergyDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalEnergyDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalTypeDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalAnyDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveDto*);
const Wire::RecordDesc& DescriptorOf(const QuestObjectiveWithProgressDto*);
const Wire::RecordDesc& DescriptorOf(const CreateQuestDto*);
const Wire::RecordDesc& DescriptorOf(const QuestDto*);
const Wire::RecordDesc& DescriptorOf(const UpdateQuestDto*);
const Wire::RecordDesc& DescriptorOf(const GetQuestDto*);
const Wire::RecordDesc& DescriptorOf(const CharacterQuestDetailsDto*);
const Wire::RecordDesc& DescriptorOf(const GetCharacterQuestDto*);

}  // namespace OmbrelApi
