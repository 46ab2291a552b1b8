/*
 * Describes the quest records to the wire layer, sharing rows between records that have members in
 * common. Small consteval templates produce the common groups (objective variants, quest
 * definition, audit keys), and Rows joins them with a record's own rows into one static table,
 * from which Describe makes the descriptor. The templates take the record as R because each row
 * holds a member of that exact type, so rows made for one record cannot serve another. A change to
 * a shared group reaches all the records that use it.
 */
#include "backend/model/QuestRecords.h"

namespace OmbrelApi {

using Wire::Describe;
using Wire::Field;
using Wire::FieldDesc;
using Wire::RecordDesc;
using Wire::Rows;
using Wire::Rule;
using enum Wire::Rule;

namespace {

// Each objective variant has the one member "objective".
template <class R>
const RecordDesc& VariantDescriptor(std::string_view typeName) {
  // Only the name Objective has to agree between the variants; its type may differ, since the row
  // is made from R's own member.
  static constexpr FieldDesc f[] = {Field<&R::Objective>("objective", Required)};
  // Const rather than constexpr, because typeName is a function parameter and so not a constant
  // expression. Each R has its own copy, set up on the first call; later calls return that object
  // and ignore their typeName. Callers pass string literals, which outlive the descriptor.
  static const RecordDesc d = Describe<R>(typeName, f);
  return d;
}

// The variant members of both objective records, in declaration order.
template <class R>
consteval std::array<FieldDesc, 13> VariantRows() {
  // The outer braces are the std::array and the inner ones its built-in array. The size 13 in the
  // return type is kept by hand: a fourteenth row would not compile until it is raised, and with a
  // row removed it has to be lowered so that no blank row is left at the end. The keys use
  // underscores, unlike the camel case of the other quest keys.
  return {{
      Field<&R::Collect_resource>("collect_resource", Optional),
      Field<&R::Defeat_enemy>("defeat_enemy", Optional),
      Field<&R::Defeat_enemy_difficulty>("defeat_enemy_difficulty", Optional),
      Field<&R::Visit_portal>("visit_portal", Optional),
      Field<&R::Visit_location>("visit_location", Optional),
      Field<&R::Interact_wild_encounter>("interact_wild_encounter", Optional),
      Field<&R::Interact_wild_encounter_score>("interact_wild_encounter_score", Optional),
      Field<&R::Upgrade_skill_type>("upgrade_skill_type", Optional),
      Field<&R::Upgrade_skill>("upgrade_skill", Optional),
      Field<&R::Upgrade_skill_energy>("upgrade_skill_energy", Optional),
      Field<&R::Visit_portal_energy>("visit_portal_energy", Optional),
      Field<&R::Visit_portal_type>("visit_portal_type", Optional),
      Field<&R::Visit_portal_any>("visit_portal_any", Optional),
  }};
}

// The nine leading members of the quest definition records; `strict` gives the rules of all
// but the update body, where every member is optional.
template <class R>
consteval std::array<FieldDesc, 9> DefinitionRows(bool strict) {
  // Decides four of the nine rows: type, assignment, status and rewards. With strict true they are
  // Required; with false they become Optional like the other five, so all nine are Optional.
  const Rule must = strict ? Required : Optional;
  // The rows name R's members directly, so a record that lacks one of the nine fails to compile
  // rather than losing a key.
  return {{
      Field<&R::Type>("type", must),
      Field<&R::Title>("title", Optional),
      Field<&R::Description>("description", Optional),
      Field<&R::Assignment>("assignment", must),
      Field<&R::Repeatable>("repeatable", Optional),
      Field<&R::Status>("status", must),
      Field<&R::Rewards>("rewards", must),
      Field<&R::Time>("time", Optional),
      Field<&R::Owner>("owner", Optional),
  }};
}

// The keys telling who created, updated and deleted a record and when, shared by GetQuestDto and
// CharacterQuestDetailsDto. All are Optional, so a quest that was never deleted can leave out the
// deletion pair.
template <class R>
consteval std::array<FieldDesc, 6> AuditRows() {
  return {{
      Field<&R::CreatedBy>("createdBy", Optional),
      Field<&R::CreatedAt>("createdAt", Optional),
      Field<&R::UpdatedBy>("updatedBy", Optional),
      Field<&R::UpdatedAt>("updatedAt", Optional),
      Field<&R::DeletedBy>("deletedBy", Optional),
      Field<&R::DeletedAt>("deletedAt", Optional),
  }};
}

}  // namespace

const RecordDesc& DescriptorOf(const ResourcesMapDto*) {
  using R = ResourcesMapDto;
  // Every amount is Optional, so a reward need list only the resources it gives. The later keys
  // are all lower case although their members are not, for example MarinaBay and "marinabay";
  // deriving a key from the member name by camel case would give a different one.
  static constexpr FieldDesc f[] = {
      Field<&R::Exp>("exp", Optional),
      Field<&R::Sap>("sap", Optional),
      Field<&R::Fire>("fire", Optional),
      Field<&R::Water>("water", Optional),
      Field<&R::Vita>("vita", Optional),
      Field<&R::Bio>("bio", Optional),
      Field<&R::Air>("air", Optional),
      Field<&R::Heart>("heart", Optional),
      Field<&R::Mind>("mind", Optional),
      Field<&R::Sand>("sand", Optional),
      Field<&R::Merlion>("merlion", Optional),
      Field<&R::MarinaBay>("marinabay", Optional),
      Field<&R::FlyWheel>("flywheel", Optional),
      Field<&R::ArtScience>("artscience", Optional),
      Field<&R::FlowerDome>("flowerdome", Optional),
      Field<&R::SuperTree>("supertree", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("ResourcesMapDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const QuestRewardsDto*) {
  using R = QuestRewardsDto;
  // The amounts sit one level down, under "resources", in the layout described by ResourcesMapDto
  // above.
  static constexpr FieldDesc f[] = {Field<&R::Resources>("resources", Required)};
  static constexpr RecordDesc d = Describe<R>("QuestRewardsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const QuestTimeDto*) {
  using R = QuestTimeDto;
  // Start and end are independently Optional, so a quest may be open at either side or at both.
  static constexpr FieldDesc f[] = {
      Field<&R::Start>("start", Optional),
      Field<&R::End>("end", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("QuestTimeDto", f);
  return d;
}

// clang-format off
const RecordDesc& DescriptorOf(const QuestObjectiveCollectResourceDto*) { return VariantDescriptor<QuestObjectiveCollectResourceDto>("QuestObjectiveCollectResourceDto"); }
// In this group the type is written three times: as parameter, template argument and string. The
// compiler does not check the string against the others, so a copied line needs all three changed.
const RecordDesc& DescriptorOf(const QuestObjectiveDefeatEnemyDto*) { return VariantDescriptor<QuestObjectiveDefeatEnemyDto>("QuestObjectiveDefeatEnemyDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveDefeatEnemyDifficultyDto*) { return VariantDescriptor<QuestObjectiveDefeatEnemyDifficultyDto>("QuestObjectiveDefeatEnemyDifficultyDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalDto*) { return VariantDescriptor<QuestObjectiveVisitPortalDto>("QuestObjectiveVisitPortalDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveVisitLocationDto*) { return VariantDescriptor<QuestObjectiveVisitLocationDto>("QuestObjectiveVisitLocationDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveInteractWildEncounterDto*) { return VariantDescriptor<QuestObjectiveInteractWildEncounterDto>("QuestObjectiveInteractWildEncounterDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveInteractScoreDto*) { return VariantDescriptor<QuestObjectiveInteractScoreDto>("QuestObjectiveInteractScoreDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveUpgradeSkillTypeDto*) { return VariantDescriptor<QuestObjectiveUpgradeSkillTypeDto>("QuestObjectiveUpgradeSkillTypeDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveUpgradeSkillDto*) { return VariantDescriptor<QuestObjectiveUpgradeSkillDto>("QuestObjectiveUpgradeSkillDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveUpgradeEnergyDto*) { return VariantDescriptor<QuestObjectiveUpgradeEnergyDto>("QuestObjectiveUpgradeEnergyDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalEnergyDto*) { return VariantDescriptor<QuestObjectiveVisitPortalEnergyDto>("QuestObjectiveVisitPortalEnergyDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalTypeDto*) { return VariantDescriptor<QuestObjectiveVisitPortalTypeDto>("QuestObjectiveVisitPortalTypeDto"); }
const RecordDesc& DescriptorOf(const QuestObjectiveVisitPortalAnyDto*) { return VariantDescriptor<QuestObjectiveVisitPortalAnyDto>("QuestObjectiveVisitPortalAnyDto"); }
// clang-format on

const RecordDesc& DescriptorOf(const QuestObjectiveDto*) {
  using R = QuestObjectiveDto;
  // Three own rows followed by the 13 variant rows, 16 in all. Each variant is Optional, and no
  // rule in this table ties the value of "type" to the variant that is present.
  static constexpr auto f = Rows(std::array{
                                     Field<&R::Title>("title", Required),
                                     Field<&R::Target>("target", Required),
                                     Field<&R::Type>("type", Required),
                                 },
                                 VariantRows<R>());
  static constexpr RecordDesc d = Describe<R>("QuestObjectiveDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const QuestObjectiveWithProgressDto*) {
  using R = QuestObjectiveWithProgressDto;
  // The 13 variant rows sit in the middle here: 5 rows before them and 2 after, 20 in all.
  // Progress and completed come last and are Required, as they are what sets this record apart
  // from a plain objective, along with icon and hidden.
  static constexpr auto f = Rows(std::array{
                                     Field<&R::Title>("title", Required),
                                     Field<&R::Icon>("icon", NonNull),
                                     Field<&R::Hidden>("hidden", Required),
                                     Field<&R::Target>("target", Required),
                                     Field<&R::Type>("type", Required),
                                 },
                                 VariantRows<R>(),
                                 std::array{
                                     Field<&R::Progress>("progress", Required),
                                     Field<&R::Completed>("completed", Required),
                                 });
  static constexpr RecordDesc d = Describe<R>("QuestObjectiveWithProgressDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const CreateQuestDto*) {
  using R = CreateQuestDto;
  // Nine definition rows with the strict rules, then the objectives, 10 in all. A new quest has no
  // id or audit rows.
  static constexpr auto f = Rows(DefinitionRows<R>(true), std::array{Field<&R::Objectives>("objectives", Required)});
  static constexpr RecordDesc d = Describe<R>("CreateQuestDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const QuestDto*) {
  using R = QuestDto;
  // The same keys and rules as CreateQuestDto. The table is still built separately, because the
  // rows refer to members of QuestDto and the descriptor carries its own name.
  static constexpr auto f = Rows(DefinitionRows<R>(true), std::array{Field<&R::Objectives>("objectives", Required)});
  static constexpr RecordDesc d = Describe<R>("QuestDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const UpdateQuestDto*) {
  using R = UpdateQuestDto;
  // Passing false makes the definition rows Optional, and the objectives row is Optional to match.
  // Both have to stay so, or a partial update would be described as needing keys it does not
  // change.
  static constexpr auto f = Rows(DefinitionRows<R>(false), std::array{Field<&R::Objectives>("objectives", Optional)});
  static constexpr RecordDesc d = Describe<R>("UpdateQuestDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetQuestDto*) {
  using R = GetQuestDto;
  // Rows are joined in the order given: 9 definition rows, 1 for objectives, 6 for audit and 1 for
  // the id, 17 in all.
  static constexpr auto f = Rows(DefinitionRows<R>(true), std::array{Field<&R::Objectives>("objectives", Required)},
                                 AuditRows<R>(), std::array{Field<&R::Id>("id", Required)});
  static constexpr RecordDesc d = Describe<R>("GetQuestDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const CharacterQuestDetailsDto*) {
  using R = CharacterQuestDetailsDto;
  // Like GetQuestDto but without an objectives row, which leaves 16. In GetCharacterQuestDto
  // below, the objectives are a key of the character's quest itself, beside "quest".
  static constexpr auto f = Rows(DefinitionRows<R>(true), AuditRows<R>(), std::array{Field<&R::Id>("id", Required)});
  static constexpr RecordDesc d = Describe<R>("CharacterQuestDetailsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetCharacterQuestDto*) {
  using R = GetCharacterQuestDto;
  // Written out in full because AuditRows does not fit: this record has only the creation and
  // update times, and they are Required here but Optional there. The started, completed and
  // claimed times are Optional, so a quest that has not reached one of those steps can leave its
  // time out.
  static constexpr FieldDesc f[] = {
      Field<&R::Character>("character", Required),
      Field<&R::Status>("status", Required),
      Field<&R::Progress>("progress", Required),
      Field<&R::Target>("target", Required),
      Field<&R::StartedAt>("startedAt", Optional),
      Field<&R::CompletedAt>("completedAt", Optional),
      Field<&R::ClaimedAt>("claimedAt", Optional),
      Field<&R::CreatedAt>("createdAt", Required),
      Field<&R::UpdatedAt>("updatedAt", Required),
      Field<&R::Objectives>("objectives", Required),
      Field<&R::Id>("id", Required),
      Field<&R::Quest>("quest", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetCharacterQuestDto", f);
  return d;
}

}  // namespace OmbrelApi
