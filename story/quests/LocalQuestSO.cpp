/*
 * Turns an authored quest definition into the record the quest list works with, reads a definition
 * from JSON and changes its objectives as the story goes on. Two tables tie each reward's JSON key
 * to its member on both sides, so reading and exporting walk the same rows. The methods that
 * change an objective write the state first and raise OnQuestUpdated last, so a handler that calls
 * ToDto gets the new values.
 */
#include "story/quests/LocalQuestSO.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/device/WallClock.h"
#include "platform/ui/UIDocument.h"
#include "story/quests/LocalTime.h"

using namespace OmbrelApi;

namespace StoryTime {

DateTimeOffset LocalNow() {
  using namespace std::chrono;
  // One reading feeds both the local fields and the UTC side; two readings could fall on either
  // side of a second and skew the offset.
  auto now = engine::WallClock::Now();
  auto local = engine::WallClock::ToLocal(now);
  auto civil = sys_days(year{local.year} / local.month / local.day) + hours{local.hour} + minutes{local.minute} +
               seconds{local.second};
  // The local fields were put together as if they were UTC, so their distance from real UTC is the
  // offset: 14:30:20 local against 12:30:20 UTC gives 120 minutes. Cutting to whole seconds
  // matters, because the local side has no fraction: half a second left here would give 119
  // minutes 59.5 seconds, which the cast cuts to 119.
  auto utc = floor<seconds>(now);
  int offset = static_cast<int>(duration_cast<minutes>(civil - utc).count());
  // Milliseconds become units of 100 nanoseconds, so 250 ms is passed as 2,500,000.
  return DateTimeOffset::FromParts(local.year, local.month, local.day, local.hour, local.minute, local.second,
                                   static_cast<std::int64_t>(local.millisecond) * 10'000, offset);
}

}  // namespace StoryTime

namespace {

// The reward members: the record's key, the definition's member and the reward record's.
struct Amount {
  const char* key;
  std::int32_t LocalQuestSO::*member;
  std::int32_t ResourcesMapDto::*reward;
};
// FromJson and ToDto both loop over these rows. A new amount needs a row here, or it is neither
// read nor put into the reward.
constexpr Amount kAmounts[] = {
    {"exp", &LocalQuestSO::exp, &ResourcesMapDto::Exp},       {"sap", &LocalQuestSO::sap, &ResourcesMapDto::Sap},
    {"fire", &LocalQuestSO::fire, &ResourcesMapDto::Fire},    {"water", &LocalQuestSO::water, &ResourcesMapDto::Water},
    {"vita", &LocalQuestSO::vita, &ResourcesMapDto::Vita},    {"bio", &LocalQuestSO::bio, &ResourcesMapDto::Bio},
    {"air", &LocalQuestSO::air, &ResourcesMapDto::Air},       {"heart", &LocalQuestSO::heart, &ResourcesMapDto::Heart},
    {"mind", &LocalQuestSO::mind, &ResourcesMapDto::Mind},    {"sand", &LocalQuestSO::sand, &ResourcesMapDto::Sand}};
struct Flag {
  const char* key;
  bool LocalQuestSO::*member;
  bool ResourcesMapDto::*reward;
};
constexpr Flag kFlags[] = {{"merlion", &LocalQuestSO::merlion, &ResourcesMapDto::Merlion},
                           {"marinaBay", &LocalQuestSO::marinaBay, &ResourcesMapDto::MarinaBay},
                           {"flyWheel", &LocalQuestSO::flyWheel, &ResourcesMapDto::FlyWheel},
                           {"artScience", &LocalQuestSO::artScience, &ResourcesMapDto::ArtScience},
                           {"flowerDome", &LocalQuestSO::flowerDome, &ResourcesMapDto::FlowerDome},
                           {"superTree", &LocalQuestSO::superTree, &ResourcesMapDto::SuperTree}};

}  // namespace

std::string LocalQuestSO::NewGuid() {
  static std::mt19937_64 rng{std::random_device{}()};
  std::uint64_t hi = rng(), lo = rng();
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // The two top bits become 10, so the fourth group starts with 8, 9, a or b.
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF, hi & 0xFFFF, lo >> 48,
                     lo & 0xFFFFFFFFFFFFull);
}

void LocalQuestSO::OnValidate() {
  if (questId.empty()) questId = NewGuid();
}

// A quest without objectives counts as completed, since nothing in the list says otherwise.
bool LocalQuestSO::IsCompleted() const {
  for (const auto& o : objectives)
    if (!o.completed) return false;
  return true;
}

GetCharacterQuestDto LocalQuestSO::ToDto() const {
  GetCharacterQuestDto dto;
  dto.Id = questId;
  dto.Character = characterId;
  dto.Status = status;
  dto.Progress = 0;
  double target = 0;
  for (const auto& o : objectives) target += o.target;
  // The quest's target is the sum of its objectives' targets: 3 and 1 give 4. Progress at quest
  // level stays 0; the real progress is carried by the objectives.
  dto.Target = target;
  // The times are those of the call, as the definition stores none. A record rebuilt after a
  // change therefore has a later StartedAt than the one it replaces.
  dto.StartedAt = StoryTime::LocalNow();
  dto.CreatedAt = StoryTime::LocalNow();
  dto.UpdatedAt = StoryTime::LocalNow();
  std::vector<QuestObjectiveWithProgressDto> list;
  list.reserve(objectives.size());
  for (const auto& o : objectives) {
    QuestObjectiveWithProgressDto d;
    d.Title = o.title;
    d.Icon = o.icon;
    d.Target = o.target;
    d.Progress = o.progress;
    d.Completed = o.completed;
    d.Type = o.type;
    d.Hidden = o.hidden;
    list.push_back(std::move(d));
  }
  dto.Objectives = std::move(list);
  CharacterQuestDetailsDto q;
  q.Id = questId;
  q.Title = title;
  q.Description = description;
  q.Type = type;
  q.Assignment = assignment;
  q.Repeatable = repeatable;
  q.Status = CharacterQuestDetailsDtoStatus::Active;
  ResourcesMapDto r;
  // Member pointers do the copying, from the definition's field to the reward field of the same
  // row.
  for (const auto& a : kAmounts) r.*(a.reward) = this->*(a.member);
  for (const auto& f : kFlags) r.*(f.reward) = this->*(f.member);
  QuestRewardsDto rewards;
  rewards.Resources = std::move(r);
  q.Rewards = std::move(rewards);
  q.CreatedAt = StoryTime::LocalNow();
  q.UpdatedAt = StoryTime::LocalNow();
  dto.Quest = std::move(q);
  return dto;
}

void LocalQuestSO::MarkObjectiveCompleted(int index, bool completed) {
  if (index < 0 || static_cast<std::size_t>(index) >= objectives.size()) {
    engine::Debug::LogWarning(fmt::format("Objective on Index'{0}' not found in quest.", index));
    return;
  }
  auto& o = objectives[static_cast<std::size_t>(index)];
  o.completed = completed;
  // Progress follows the mark in full: with a target of 5 it jumps to 5 when completed and back to
  // 0 when cleared.
  o.progress = completed ? o.target : 0;
  // Set before the event is raised, so that handlers which rebuild the record already see the
  // completed status.
  if (IsCompleted()) status = ECharacterQuestStatus::Completed;
  OnQuestUpdated.Invoke();
}

void LocalQuestSO::SetHiddenObjective(int objectiveIndex, bool hidden) {
  if (objectiveIndex < 0 || static_cast<std::size_t>(objectiveIndex) >= objectives.size()) {
    engine::Debug::LogWarning(fmt::format("Objective index '{0}' not found in quest '{1}'.", objectiveIndex, title));
    return;
  }
  objectives[static_cast<std::size_t>(objectiveIndex)].hidden = hidden;
  OnQuestUpdated.Invoke();
}

// ---- the configuration record ----

namespace {

// A missing key keeps the fallback, but a key that is present must hold a string equal to a member
// name, letter case included; a JSON null or an unknown name throws.
template <class E>
E ReadEnum(const nlohmann::json& j, const char* key, E fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) throw std::runtime_error(std::string("quest field '") + key + "' is not a member name");
  const auto text = it->get<std::string>();
  for (const auto& e : EnumTraits<E>::entries)
    if (e.name == text) return e.value;
  throw std::runtime_error(std::string("quest field '") + key + "' names no member: " + text);
}

template <class T>
T Read(const nlohmann::json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    // bool has to be tested first, because it is an arithmetic type too and would otherwise be
    // required to be a number.
    if constexpr (std::is_same_v<T, bool>) {
      if (!it->is_boolean()) throw std::runtime_error("not true or false");
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!it->is_number()) throw std::runtime_error("not a number");
      // The JSON library would convert without complaint, turning 2.5 into 2 for an integer field;
      // here that is an error naming the field.
      if constexpr (std::is_integral_v<T>)
        if (!it->is_number_integer()) throw std::runtime_error("not a whole number");
    }
    return it->get<T>();
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("quest field '") + key + "': " + e.what());
  }
}

}  // namespace

std::shared_ptr<LocalQuestSO> LocalQuestSO::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a quest definition is an object");
  auto q = std::make_shared<LocalQuestSO>();
  // Without the key, the id made when the object was constructed stays, so it differs on each
  // load. An id given as empty is replaced by OnValidate on the next line.
  q->questId = Read<std::string>(j, "questId", q->questId);
  q->OnValidate();
  q->characterId = Read<std::string>(j, "characterId", q->characterId);
  q->title = Read<std::string>(j, "title", "");
  q->description = Read<std::string>(j, "description", "");
  q->type = ReadEnum(j, "type", q->type);
  q->status = ReadEnum(j, "status", q->status);
  q->assignment = ReadEnum(j, "assignment", q->assignment);
  q->repeatable = ReadEnum(j, "repeatable", q->repeatable);
  if (auto it = j.find("objectives"); it != j.end()) {
    if (!it->is_array()) throw std::runtime_error("quest field 'objectives' is not a list");
    for (const auto& o : *it) {
      if (!o.is_object()) throw std::runtime_error("a quest objective is an object");
      ObjectiveData d;
      d.title = Read<std::string>(o, "title", "");
      d.target = Read<std::int32_t>(o, "target", 1);
      d.progress = Read<double>(o, "progress", 0);
      d.completed = Read<bool>(o, "completed", false);
      d.hidden = Read<bool>(o, "hidden", false);
      d.type = ReadEnum(o, "type", d.type);
      // The icon is optional: with no path, or a sprite that does not load, the objective simply
      // has a null icon.
      if (auto icon = Read<std::string>(o, "icon", ""); !icon.empty())
        if (auto sprite = engine::Resources::LoadSprite(icon)) d.icon = sprite->texture;
      q->objectives.push_back(std::move(d));
    }
  }
  // Rewards left out of the record read as 0 or false, so a definition lists just what it grants.
  for (const auto& a : kAmounts) (*q).*(a.member) = Read<std::int32_t>(j, a.key, 0);
  for (const auto& f : kFlags) (*q).*(f.member) = Read<bool>(j, f.key, false);
  return q;
}
