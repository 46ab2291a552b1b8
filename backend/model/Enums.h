/*
 * Defines the wire enumerations and the templates that turn them into text and back. Each
 * enumeration has an EnumTraits specialisation with its type name and a table of value, member
 * name and wire string; WireString, MemberName and ParseEnum walk that table. Enumerations with
 * the same members share one list of names, which detail::Entries pairs with values by position.
 * The tables are compile-time constants, so nothing has to be registered or initialised at run
 * time. Numbers without a member are kept as digits in text and come back as the same number.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace OmbrelApi {

// One member of a wire enumeration: its value, member name and wire string.
template <class E>
struct EnumEntry {
  E value;
  // The views point at string literals in the tables here, which live for the whole program.
  std::string_view name;
  std::string_view wire;
};

// Specialised once per enumeration with its table of members.
template <class E>
struct EnumTraits;

// Holds only for an enum whose EnumTraits specialisation is visible, so a missing table stops the
// call at compile time. The specialisation must precede the first check for that type, as the
// answer may not change later.
template <class E>
concept WireEnum = std::is_enum_v<E> && requires {
  EnumTraits<E>::entries;
  EnumTraits<E>::typeName;
};

namespace detail {
// Leaves out the value, which lets one list serve several enum types.
struct NameWire {
  std::string_view name;
  std::string_view wire;
};
// Pairs a shared list of names with the members 0..N-1 of E.
template <class E, std::size_t N>
constexpr std::array<EnumEntry<E>, N> Entries(const std::array<NameWire, N>& names) {
  // N comes from the list, not from the enum, and the compiler does not compare the two. A list
  // shorter than the enum leaves its last members without an entry.
  std::array<EnumEntry<E>, N> out{};
  // Position is the only link between name and value: index 1 of the easy, medium, hard list
  // becomes the member numbered 1. An enum using a shared list must therefore keep the list's
  // order and have no explicit numbers.
  for (std::size_t i = 0; i < N; ++i) out[i] = {static_cast<E>(i), names[i].name, names[i].wire};
  return out;
}
// Changes A to Z only and leaves other bytes alone, so the result does not depend on the locale,
// and it can run at compile time.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Checked first, because the loop takes its bound from a but also indexes b.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}
// Parses an optionally signed decimal int32; nothing on any other text.
std::optional<std::int32_t> ParseInt32(std::string_view text);
}  // namespace detail

// The member's wire string; a number that names no member gives its decimal digits.
template <WireEnum E>
std::string WireString(E value) {
  // A linear scan; the first entry with the value wins.
  for (const auto& e : EnumTraits<E>::entries)
    if (e.value == value) return std::string(e.wire);
  // Keeps an unknown value instead of losing it: a loot type numbered 9 becomes "9", and ParseEnum
  // turns "9" back into the same number.
  return std::to_string(static_cast<std::int32_t>(value));
}

// The member name as the game uses it in its texts; a number that names no member gives its digits.
template <WireEnum E>
std::string MemberName(E value) {
  // Differs from WireString in the column it returns: ELootType::LootBox gives "LootBox" here and
  // "loot-box" there.
  for (const auto& e : EnumTraits<E>::entries)
    if (e.value == value) return std::string(e.name);
  return std::to_string(static_cast<std::int32_t>(value));
}

// Wire string exactly, then wire string or member name ignoring case, then a member number.
template <WireEnum E>
std::optional<E> ParseEnum(std::string_view text) {
  // A full pass for exact matches comes first, so an exact wire string is never lost to an earlier
  // entry that matches only without regard to case.
  for (const auto& e : EnumTraits<E>::entries)
    if (e.wire == text) return e.value;
  // Accepts the member name too, so "lootbox" finds LootBox through its name, although its wire
  // string has a hyphen. "loot_box" matches neither.
  for (const auto& e : EnumTraits<E>::entries)
    if (detail::EqualsIgnoreCase(e.wire, text) || detail::EqualsIgnoreCase(e.name, text)) return e.value;
  // The number is not checked against the table, so the result may be a value without a member and
  // a switch over it needs a default branch. The cast itself is well defined, as the enums here
  // have int32 as their fixed underlying type.
  if (auto n = detail::ParseInt32(text)) return static_cast<E>(*n);
  // Reached only when the text is neither a known string nor an int32; callers can use the empty
  // result to tell bad text from an unknown number.
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The enumerations. Members are numbered from 0 in table order.

enum class ErrorMessages : std::int32_t {
  // Values follow from position, from BAD_REQUEST as 0 to TILE_TYPE_NOT_FOUND as 14. Inserting a
  // member in the middle would renumber those after it and change what a numeric text parses to.
  BAD_REQUEST, USER_NOT_FOUND, EMAIL_ALREADY_TAKEN, INVALID_CREDENTIALS, INVALID_NICKNAME_PROFANE,
  INVALID_NICKNAME_ALPHANUMERIC, INVALID_NICKNAME_LENGTH, PASSWORD_TOO_WEAK, UNAUTHORIZED, FORBIDDEN,
  INTERNAL_SERVER_ERROR, INVALID_OBJECT_ID, BATTLE_REWARD_CLAIMED, CHARACTER_ID_NOT_FOUND, TILE_TYPE_NOT_FOUND
};
template <>
struct EnumTraits<ErrorMessages> {
  using E = ErrorMessages;
  static constexpr std::string_view typeName = "ErrorMessages";
  // The array size is deduced from the rows, so a member left out here still compiles; WireString
  // would then give its number instead of its name. In this table the name and the wire string are
  // the same.
  static constexpr std::array entries{
      EnumEntry<E>{E::BAD_REQUEST, "BAD_REQUEST", "BAD_REQUEST"},
      EnumEntry<E>{E::USER_NOT_FOUND, "USER_NOT_FOUND", "USER_NOT_FOUND"},
      EnumEntry<E>{E::EMAIL_ALREADY_TAKEN, "EMAIL_ALREADY_TAKEN", "EMAIL_ALREADY_TAKEN"},
      EnumEntry<E>{E::INVALID_CREDENTIALS, "INVALID_CREDENTIALS", "INVALID_CREDENTIALS"},
      EnumEntry<E>{E::INVALID_NICKNAME_PROFANE, "INVALID_NICKNAME_PROFANE", "INVALID_NICKNAME_PROFANE"},
      EnumEntry<E>{E::INVALID_NICKNAME_ALPHANUMERIC, "INVALID_NICKNAME_ALPHANUMERIC",
                   "INVALID_NICKNAME_ALPHANUMERIC"},
      EnumEntry<E>{E::INVALID_NICKNAME_LENGTH, "INVALID_NICKNAME_LENGTH", "INVALID_NICKNAME_LENGTH"},
      EnumEntry<E>{E::PASSWORD_TOO_WEAK, "PASSWORD_TOO_WEAK", "PASSWORD_TOO_WEAK"},
      EnumEntry<E>{E::UNAUTHORIZED, "UNAUTHORIZED", "UNAUTHORIZED"},
      EnumEntry<E>{E::FORBIDDEN, "FORBIDDEN", "FORBIDDEN"},
      EnumEntry<E>{E::INTERNAL_SERVER_ERROR, "INTERNAL_SERVER_ERROR", "INTERNAL_SERVER_ERROR"},
      EnumEntry<E>{E::INVALID_OBJECT_ID, "INVALID_OBJECT_ID", "INVALID_OBJECT_ID"},
      EnumEntry<E>{E::BATTLE_REWARD_CLAIMED, "BATTLE_REWARD_CLAIMED", "BATTLE_REWARD_CLAIMED"},
      EnumEntry<E>{E::CHARACTER_ID_NOT_FOUND, "CHARACTER_ID_NOT_FOUND", "CHARACTER_ID_NOT_FOUND"},
      EnumEntry<E>{E::TILE_TYPE_NOT_FOUND, "TILE_TYPE_NOT_FOUND", "TILE_TYPE_NOT_FOUND"},
  };
};

// Available is 0, which is also what an empty initialiser gives.
enum class EEntityStatus : std::int32_t { Available, Unavailable };
template <>
struct EnumTraits<EEntityStatus> {
  using E = EEntityStatus;
  static constexpr std::string_view typeName = "EEntityStatus";
  static constexpr std::array entries{
      EnumEntry<E>{E::Available, "Available", "available"},
      EnumEntry<E>{E::Unavailable, "Unavailable", "unavailable"},
  };
};

namespace detail {
// Used by both EDifficultyWildEncounter and EDifficultyType. The extra braces are for std::array,
// the array inside it and the first row.
inline constexpr std::array<NameWire, 3> kEasyMediumHard{{{"Easy", "easy"}, {"Medium", "medium"}, {"Hard", "hard"}}};
// Used by EEnergyType and by the energy objective of quests; reordering it would shift the names
// of both.
inline constexpr std::array<NameWire, 8> kEnergies{{{"Fire", "fire"},
                                                    {"Water", "water"},
                                                    {"Vita", "vita"},
                                                    {"Bio", "bio"},
                                                    {"Air", "air"},
                                                    {"Heart", "heart"},
                                                    {"Mind", "mind"},
                                                    {"Sand", "sand"}}};
// Used by the two map layer enums, Anonymous and Anonymous2.
inline constexpr std::array<NameWire, 7> kMapLayers{{{"Building", "building"},
                                                     {"Highway", "highway"},
                                                     {"Footway", "footway"},
                                                     {"Leisure", "leisure"},
                                                     {"Landuse", "landuse"},
                                                     {"Natural", "natural"},
                                                     {"Unknown", "unknown"}}};
// The size is written out. An extra row fails to compile, but a missing one leaves a blank entry
// at the end, so change the number and the rows together.
inline constexpr std::array<NameWire, 13> kObjectiveKinds{{
    {"Collect_resource", "collect_resource"},
    {"Visit_location", "visit_location"},
    {"Visit_portal", "visit_portal"},
    {"Visit_portal_energy", "visit_portal_energy"},
    {"Visit_portal_type", "visit_portal_type"},
    {"Visit_portal_any", "visit_portal_any"},
    {"Defeat_enemy", "defeat_enemy"},
    {"Defeat_enemy_difficulty", "defeat_enemy_difficulty"},
    {"Interact_wild_encounter", "interact_wild_encounter"},
    {"Interact_wild_encounter_score", "interact_wild_encounter_score"},
    {"Upgrade_skill_type", "upgrade_skill_type"},
    {"Upgrade_skill", "upgrade_skill"},
    {"Upgrade_skill_energy", "upgrade_skill_energy"},
}};
// Shared by five quest origin enums, so a change of spelling here reaches all of them.
inline constexpr std::array<NameWire, 2> kQuestOrigins{{{"Official", "official"}, {"Community", "community"}}};
// Shared by five quest state enums in the same way.
inline constexpr std::array<NameWire, 3> kQuestStates{
    {{"Active", "active"}, {"Inactive", "inactive"}, {"Hidden", "hidden"}}};
}  // namespace detail

// A separate type from EDifficultyType despite equal members; going from one to the other takes an
// explicit cast, which keeps the meaning because the numbers agree.
enum class EDifficultyWildEncounter : std::int32_t { Easy, Medium, Hard };
template <>
struct EnumTraits<EDifficultyWildEncounter> {
  static constexpr std::string_view typeName = "EDifficultyWildEncounter";
  static constexpr auto entries = detail::Entries<EDifficultyWildEncounter>(detail::kEasyMediumHard);
};

// Its wire strings have nothing in common with those of EWildEncounterType, so the two cannot be
// parsed interchangeably.
enum class ETypeBeast : std::int32_t { Plant, Bird };
template <>
struct EnumTraits<ETypeBeast> {
  using E = ETypeBeast;
  static constexpr std::string_view typeName = "ETypeBeast";
  static constexpr std::array entries{EnumEntry<E>{E::Plant, "Plant", "plant"}, EnumEntry<E>{E::Bird, "Bird", "bird"}};
};

// Rookie is 0 and Excellent 3, so comparing values follows the declared order.
enum class EPerformanceType : std::int32_t { Rookie, Good, Great, Excellent };
template <>
struct EnumTraits<EPerformanceType> {
  using E = EPerformanceType;
  static constexpr std::string_view typeName = "EPerformanceType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Rookie, "Rookie", "rookie"},
      EnumEntry<E>{E::Good, "Good", "good"},
      EnumEntry<E>{E::Great, "Great", "great"},
      EnumEntry<E>{E::Excellent, "Excellent", "excellent"},
  };
};

// The order matters beyond this enum: the skill groups in ESkill follow it, and EResourceType
// lists the same energies two places later, so Fire is 0 here and 2 there.
enum class EEnergyType : std::int32_t { Fire, Water, Vita, Bio, Air, Heart, Mind, Sand };
template <>
struct EnumTraits<EEnergyType> {
  static constexpr std::string_view typeName = "EEnergyType";
  static constexpr auto entries = detail::Entries<EEnergyType>(detail::kEnergies);
};

// "water" is a member here and in EEnergyType, so the text alone does not tell the kind; the
// template argument of ParseEnum does.
enum class EPortalType : std::int32_t {
  Food, Water, Green_space, Social, Education, Transportation, Shop, Waste_disposal
};
template <>
struct EnumTraits<EPortalType> {
  using E = EPortalType;
  static constexpr std::string_view typeName = "EPortalType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Food, "Food", "food"},
      EnumEntry<E>{E::Water, "Water", "water"},
      EnumEntry<E>{E::Green_space, "Green_space", "green_space"},
      EnumEntry<E>{E::Social, "Social", "social"},
      EnumEntry<E>{E::Education, "Education", "education"},
      EnumEntry<E>{E::Transportation, "Transportation", "transportation"},
      EnumEntry<E>{E::Shop, "Shop", "shop"},
      EnumEntry<E>{E::Waste_disposal, "Waste_disposal", "waste_disposal"},
  };
};

// The wire strings keep the underscore, and only the first letter's case differs from the member
// name.
enum class ECharacterAvatarType : std::int32_t { Default_male, Default_female };
template <>
struct EnumTraits<ECharacterAvatarType> {
  using E = ECharacterAvatarType;
  static constexpr std::string_view typeName = "ECharacterAvatarType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Default_male, "Default_male", "default_male"},
      EnumEntry<E>{E::Default_female, "Default_female", "default_female"},
  };
};

// The numbers match the groups in ESkill: a skill's number divided by 8 gives its type.
// Vita_long_1 is 10, so 10 / 8 = 1 is Long_press, and the remainder 2 is Vita.
enum class ESkillType : std::int32_t { Basic, Long_press, Ultimate };
template <>
struct EnumTraits<ESkillType> {
  using E = ESkillType;
  static constexpr std::string_view typeName = "ESkillType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Basic, "Basic", "basic"},
      EnumEntry<E>{E::Long_press, "Long_press", "long_press"},
      EnumEntry<E>{E::Ultimate, "Ultimate", "ultimate"},
  };
};

// Shares the "available" string with EEntityStatus, but its other member is "on_cooldown", not
// "unavailable".
enum class EPortalCheckInStatus : std::int32_t { Available, On_cooldown };
template <>
struct EnumTraits<EPortalCheckInStatus> {
  using E = EPortalCheckInStatus;
  static constexpr std::string_view typeName = "EPortalCheckInStatus";
  static constexpr std::array entries{
      EnumEntry<E>{E::Available, "Available", "available"},
      EnumEntry<E>{E::On_cooldown, "On_cooldown", "on_cooldown"},
  };
};

// The type of ClaimRewardsDTO::Difficulty, where wild encounter records use
// EDifficultyWildEncounter.
enum class EDifficultyType : std::int32_t { Easy, Medium, Hard };
template <>
struct EnumTraits<EDifficultyType> {
  static constexpr std::string_view typeName = "EDifficultyType";
  static constexpr auto entries = detail::Entries<EDifficultyType>(detail::kEasyMediumHard);
};

enum class ELootType : std::int32_t { Coins, Sap, Chest, LootBox };
template <>
struct EnumTraits<ELootType> {
  using E = ELootType;
  static constexpr std::string_view typeName = "ELootType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Coins, "Coins", "coins"},
      EnumEntry<E>{E::Sap, "Sap", "sap"},
      EnumEntry<E>{E::Chest, "Chest", "chest"},
      EnumEntry<E>{E::LootBox, "LootBox", "loot-box"},
  };
};

// Auto is 0 and therefore the value of an empty initialiser.
enum class EQuestAssignment : std::int32_t { Auto, Manual };
template <>
struct EnumTraits<EQuestAssignment> {
  using E = EQuestAssignment;
  static constexpr std::string_view typeName = "EQuestAssignment";
  static constexpr std::array entries{EnumEntry<E>{E::Auto, "Auto", "auto"},
                                      EnumEntry<E>{E::Manual, "Manual", "manual"}};
};

// The members are plain numbers from 0 to 2, not lengths in days, so a period has to be worked out
// by the code that uses them.
enum class EQuestRepeatFrequency : std::int32_t { Daily, Weekly, Monthly };
template <>
struct EnumTraits<EQuestRepeatFrequency> {
  using E = EQuestRepeatFrequency;
  static constexpr std::string_view typeName = "EQuestRepeatFrequency";
  static constexpr std::array entries{
      EnumEntry<E>{E::Daily, "Daily", "daily"},
      EnumEntry<E>{E::Weekly, "Weekly", "weekly"},
      EnumEntry<E>{E::Monthly, "Monthly", "monthly"},
  };
};

// Its member names equal the member names of ResourcesMapDto, in the same order.
enum class EResourceType : std::int32_t {
  // Exp and Sap come first, then the eight energies at 2 to 9, then the members from Merlion at 10
  // to SuperTree at 15. An EEnergyType number plus 2 gives the matching resource: Sand is 7 there
  // and 9 here.
  Exp, Sap, Fire, Water, Vita, Bio, Air, Heart, Mind, Sand,
  Merlion, MarinaBay, FlyWheel, ArtScience, FlowerDome, SuperTree
};
template <>
struct EnumTraits<EResourceType> {
  using E = EResourceType;
  static constexpr std::string_view typeName = "EResourceType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Exp, "Exp", "exp"},
      EnumEntry<E>{E::Sap, "Sap", "sap"},
      EnumEntry<E>{E::Fire, "Fire", "fire"},
      EnumEntry<E>{E::Water, "Water", "water"},
      EnumEntry<E>{E::Vita, "Vita", "vita"},
      EnumEntry<E>{E::Bio, "Bio", "bio"},
      EnumEntry<E>{E::Air, "Air", "air"},
      EnumEntry<E>{E::Heart, "Heart", "heart"},
      EnumEntry<E>{E::Mind, "Mind", "mind"},
      EnumEntry<E>{E::Sand, "Sand", "sand"},
      EnumEntry<E>{E::Merlion, "Merlion", "merlion"},
      EnumEntry<E>{E::MarinaBay, "MarinaBay", "marinabay"},
      EnumEntry<E>{E::FlyWheel, "FlyWheel", "flywheel"},
      EnumEntry<E>{E::ArtScience, "ArtScience", "artscience"},
      EnumEntry<E>{E::FlowerDome, "FlowerDome", "flowerdome"},
      EnumEntry<E>{E::SuperTree, "SuperTree", "supertree"},
  };
};

// Name and wire string differ only in the case of the first letter, so ParseEnum's second pass
// accepts either spelling.
enum class EMonsterType : std::int32_t { Rottot, Masqu, Toximus };
template <>
struct EnumTraits<EMonsterType> {
  using E = EMonsterType;
  static constexpr std::string_view typeName = "EMonsterType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Rottot, "Rottot", "rottot"},
      EnumEntry<E>{E::Masqu, "Masqu", "masqu"},
      EnumEntry<E>{E::Toximus, "Toximus", "toximus"},
  };
};

enum class EWildEncounterType : std::int32_t { Heliconia, Kingfisher, BlackHornbill };
template <>
struct EnumTraits<EWildEncounterType> {
  using E = EWildEncounterType;
  static constexpr std::string_view typeName = "EWildEncounterType";
  static constexpr std::array entries{
      EnumEntry<E>{E::Heliconia, "Heliconia", "heliconia"},
      EnumEntry<E>{E::Kingfisher, "Kingfisher", "kingfisher"},
      EnumEntry<E>{E::BlackHornbill, "BlackHornbill", "black-hornbill"},
  };
};

// Three groups of eight, the energies in EEnergyType order; the middle group is spelled "long".
enum class ESkill : std::int32_t {
  // A skill's number is its group times 8 plus the energy's number: Water_ultimate_1 is 2 * 8 + 1
  // = 17. Adding a skill inside a group would break this pattern and renumber the later ones.
  Fire_basic_1, Water_basic_1, Vita_basic_1, Bio_basic_1, Air_basic_1, Heart_basic_1, Mind_basic_1, Sand_basic_1,
  Fire_long_1, Water_long_1, Vita_long_1, Bio_long_1, Air_long_1, Heart_long_1, Mind_long_1, Sand_long_1,
  Fire_ultimate_1, Water_ultimate_1, Vita_ultimate_1, Bio_ultimate_1, Air_ultimate_1, Heart_ultimate_1,
  Mind_ultimate_1, Sand_ultimate_1
};
template <>
struct EnumTraits<ESkill> {
  using E = ESkill;
  static constexpr std::string_view typeName = "ESkill";
  // The middle group uses "long" in both columns, so a string built from ESkillType's "long_press"
  // finds no entry here.
  static constexpr std::array entries{
      EnumEntry<E>{E::Fire_basic_1, "Fire_basic_1", "fire_basic_1"},
      EnumEntry<E>{E::Water_basic_1, "Water_basic_1", "water_basic_1"},
      EnumEntry<E>{E::Vita_basic_1, "Vita_basic_1", "vita_basic_1"},
      EnumEntry<E>{E::Bio_basic_1, "Bio_basic_1", "bio_basic_1"},
      EnumEntry<E>{E::Air_basic_1, "Air_basic_1", "air_basic_1"},
      EnumEntry<E>{E::Heart_basic_1, "Heart_basic_1", "heart_basic_1"},
      EnumEntry<E>{E::Mind_basic_1, "Mind_basic_1", "mind_basic_1"},
      EnumEntry<E>{E::Sand_basic_1, "Sand_basic_1", "sand_basic_1"},
      EnumEntry<E>{E::Fire_long_1, "Fire_long_1", "fire_long_1"},
      EnumEntry<E>{E::Water_long_1, "Water_long_1", "water_long_1"},
      EnumEntry<E>{E::Vita_long_1, "Vita_long_1", "vita_long_1"},
      EnumEntry<E>{E::Bio_long_1, "Bio_long_1", "bio_long_1"},
      EnumEntry<E>{E::Air_long_1, "Air_long_1", "air_long_1"},
      EnumEntry<E>{E::Heart_long_1, "Heart_long_1", "heart_long_1"},
      EnumEntry<E>{E::Mind_long_1, "Mind_long_1", "mind_long_1"},
      EnumEntry<E>{E::Sand_long_1, "Sand_long_1", "sand_long_1"},
      EnumEntry<E>{E::Fire_ultimate_1, "Fire_ultimate_1", "fire_ultimate_1"},
      EnumEntry<E>{E::Water_ultimate_1, "Water_ultimate_1", "water_ultimate_1"},
      EnumEntry<E>{E::Vita_ultimate_1, "Vita_ultimate_1", "vita_ultimate_1"},
      EnumEntry<E>{E::Bio_ultimate_1, "Bio_ultimate_1", "bio_ultimate_1"},
      EnumEntry<E>{E::Air_ultimate_1, "Air_ultimate_1", "air_ultimate_1"},
      EnumEntry<E>{E::Heart_ultimate_1, "Heart_ultimate_1", "heart_ultimate_1"},
      EnumEntry<E>{E::Mind_ultimate_1, "Mind_ultimate_1", "mind_ultimate_1"},
      EnumEntry<E>{E::Sand_ultimate_1, "Sand_ultimate_1", "sand_ultimate_1"},
  };
};

// In_progress is 0, the value of an empty initialiser. Claimed is a state of its own after
// Completed, so a test for finished quests has to name both.
enum class ECharacterQuestStatus : std::int32_t { In_progress, Completed, Failed, Claimed };
template <>
struct EnumTraits<ECharacterQuestStatus> {
  using E = ECharacterQuestStatus;
  static constexpr std::string_view typeName = "ECharacterQuestStatus";
  static constexpr std::array entries{
      EnumEntry<E>{E::In_progress, "In_progress", "in_progress"},
      EnumEntry<E>{E::Completed, "Completed", "completed"},
      EnumEntry<E>{E::Failed, "Failed", "failed"},
      EnumEntry<E>{E::Claimed, "Claimed", "claimed"},
  };
};

// Kind of tile content, query value "type" of the tile read.
enum class Type : std::int32_t { Rift, WildEncounter, Loot };
template <>
struct EnumTraits<Type> {
  using E = Type;
  static constexpr std::string_view typeName = "Type";
  // WildEncounter has a hyphen on the wire, so a query value must come from WireString; MemberName
  // would give "WildEncounter".
  static constexpr std::array entries{
      EnumEntry<E>{E::Rift, "Rift", "rift"},
      EnumEntry<E>{E::WildEncounter, "WildEncounter", "wild-encounter"},
      EnumEntry<E>{E::Loot, "Loot", "loot"},
  };
};

// Map layers, query value "layers" of the tile read.
enum class Anonymous : std::int32_t { Building, Highway, Footway, Leisure, Landuse, Natural, Unknown };
template <>
struct EnumTraits<Anonymous> {
  static constexpr std::string_view typeName = "Anonymous";
  // Unknown is an ordinary member with its own wire string, not a fallback: ParseEnum does not
  // return it for text it cannot match.
  static constexpr auto entries = detail::Entries<Anonymous>(detail::kMapLayers);
};

// Map layers, query value "layers" of the random tile points.
enum class Anonymous2 : std::int32_t { Building, Highway, Footway, Leisure, Landuse, Natural, Unknown };
template <>
struct EnumTraits<Anonymous2> {
  static constexpr std::string_view typeName = "Anonymous2";
  // The same list as for Anonymous, so equal numbers in both enums mean the same layer.
  static constexpr auto entries = detail::Entries<Anonymous2>(detail::kMapLayers);
};

// Repeats the members of EEnergyType in the same order, so a cast between the two keeps the
// energy. Both must change together with the shared list.
enum class QuestObjectiveVisitPortalEnergyDtoObjective : std::int32_t {
  Fire, Water, Vita, Bio, Air, Heart, Mind, Sand
};
template <>
struct EnumTraits<QuestObjectiveVisitPortalEnergyDtoObjective> {
  static constexpr std::string_view typeName = "QuestObjectiveVisitPortalEnergyDtoObjective";
  static constexpr auto entries = detail::Entries<QuestObjectiveVisitPortalEnergyDtoObjective>(detail::kEnergies);
};

// Objective kinds; two types with the same members.
enum class QuestObjectiveDtoType : std::int32_t {
  // Thirteen members in the order of kObjectiveKinds. "visit_portal" is a full entry beside longer
  // ones such as "visit_portal_type"; ParseEnum compares whole strings, so the common prefix
  // causes no mix-up.
  Collect_resource, Visit_location, Visit_portal, Visit_portal_energy, Visit_portal_type, Visit_portal_any,
  Defeat_enemy, Defeat_enemy_difficulty, Interact_wild_encounter, Interact_wild_encounter_score,
  Upgrade_skill_type, Upgrade_skill, Upgrade_skill_energy
};
// Must stay identical in order to QuestObjectiveDtoType, since both take their names by position
// from one list.
enum class QuestObjectiveWithProgressDtoType : std::int32_t {
  Collect_resource, Visit_location, Visit_portal, Visit_portal_energy, Visit_portal_type, Visit_portal_any,
  Defeat_enemy, Defeat_enemy_difficulty, Interact_wild_encounter, Interact_wild_encounter_score,
  Upgrade_skill_type, Upgrade_skill, Upgrade_skill_energy
};
template <>
struct EnumTraits<QuestObjectiveDtoType> {
  static constexpr std::string_view typeName = "QuestObjectiveDtoType";
  static constexpr auto entries = detail::Entries<QuestObjectiveDtoType>(detail::kObjectiveKinds);
};
template <>
struct EnumTraits<QuestObjectiveWithProgressDtoType> {
  static constexpr std::string_view typeName = "QuestObjectiveWithProgressDtoType";
  static constexpr auto entries = detail::Entries<QuestObjectiveWithProgressDtoType>(detail::kObjectiveKinds);
};

// Quest origin, one type per quest record.
enum class CreateQuestDtoType : std::int32_t { Official, Community };
// Kept as distinct types, so overloads and templates can tell the records apart and a value of one
// record cannot be assigned to another without a cast.
enum class GetQuestDtoType : std::int32_t { Official, Community };
enum class UpdateQuestDtoType : std::int32_t { Official, Community };
enum class QuestDtoType : std::int32_t { Official, Community };
enum class CharacterQuestDetailsDtoType : std::int32_t { Official, Community };
// Quest state, one type per quest record.
enum class CreateQuestDtoStatus : std::int32_t { Active, Inactive, Hidden };
// Active is 0 in these state enums, so an empty initialiser means an active quest rather than an
// unknown state.
enum class GetQuestDtoStatus : std::int32_t { Active, Inactive, Hidden };
enum class UpdateQuestDtoStatus : std::int32_t { Active, Inactive, Hidden };
enum class QuestDtoStatus : std::int32_t { Active, Inactive, Hidden };
enum class CharacterQuestDetailsDtoStatus : std::int32_t { Active, Inactive, Hidden };

// The specialisations from here on differ only in the enum they name; the member names come from
// the shared origin and state lists.
template <>
struct EnumTraits<CreateQuestDtoType> {
  static constexpr std::string_view typeName = "CreateQuestDtoType";
  static constexpr auto entries = detail::Entries<CreateQuestDtoType>(detail::kQuestOrigins);
};
template <>
struct EnumTraits<GetQuestDtoType> {
  static constexpr std::string_view typeName = "GetQuestDtoType";
  static constexpr auto entries = detail::Entries<GetQuestDtoType>(detail::kQuestOrigins);
};
template <>
struct EnumTraits<UpdateQuestDtoType> {
  static constexpr std::string_view typeName = "UpdateQuestDtoType";
  static constexpr auto entries = detail::Entries<UpdateQuestDtoType>(detail::kQuestOrigins);
};
template <>
struct EnumTraits<QuestDtoType> {
  static constexpr std::string_view typeName = "QuestDtoType";
  static constexpr auto entries = detail::Entries<QuestDtoType>(detail::kQuestOrigins);
};
template <>
struct EnumTraits<CharacterQuestDetailsDtoType> {
  static constexpr std::string_view typeName = "CharacterQuestDetailsDtoType";
  static constexpr auto entries = detail::Entries<CharacterQuestDetailsDtoType>(detail::kQuestOrigins);
};
// Adding a state takes a new row in kQuestStates, its new size, and the member at the same
// position in each of the five state enums.
template <>
struct EnumTraits<CreateQuestDtoStatus> {
  static constexpr std::string_view typeName = "CreateQuestDtoStatus";
  static constexpr auto entries = detail::Entries<CreateQuestDtoStatus>(detail::kQuestStates);
};
template <>
struct EnumTraits<GetQuestDtoStatus> {
  static constexpr std::string_view typeName = "GetQuestDtoStatus";
  static constexpr auto entries = detail::Entries<GetQuestDtoStatus>(detail::kQuestStates);
};
template <>
struct EnumTraits<UpdateQuestDtoStatus> {
  static constexpr std::string_view typeName = "UpdateQuestDtoStatus";
  static constexpr auto entries = detail::Entries<UpdateQuestDtoStatus>(detail::kQuestStates);
};
template <>
struct EnumTraits<QuestDtoStatus> {
  static constexpr std::string_view typeName = "QuestDtoStatus";
  static constexpr auto entries = detail::Entries<QuestDtoStatus>(detail::kQuestStates);
};
template <>
struct EnumTraits<CharacterQuestDetailsDtoStatus> {
  // Holds the C++ type name as written, separate from the strings in the entries, which the
  // conversion functions here use instead.
  static constexpr std::string_view typeName = "CharacterQuestDetailsDtoStatus";
  static constexpr auto entries = detail::Entries<CharacterQuestDetailsDtoStatus>(detail::kQuestStates);
};

}  // namespace OmbrelApi
