// Canned records: every member of a record is filled by trying a few JSON values on it through
// the record's own member table, and the value each member took is written in its own JSON form.

#include <stdexcept>

#include "backend/model/Model.h"
#include "tests/backend_server/BackEnd.h"

namespace OmbrelTest {
namespace {

using OmbrelApi::Json;
namespace Wire = OmbrelApi::Wire;

bool TryRead(void (*read)(void*, Json&), void* target, const Json& candidate) {
  Json copy = candidate;
  try {
    read(target, copy);
    return true;
  } catch (const Wire::detail::Failure&) {
    return false;
  }
}

std::vector<Json> Candidates(std::string_view name) {
  return {Json("x-" + std::string(name)), Json(1), Json(true), Json("2025-03-01T09:30:00.25+08:00")};
}

Json FillRecord(const Wire::RecordDesc& desc, void* record, int depth);

Json FillItem(const Wire::SlotOps& items, void* list, std::string_view name, int depth) {
  if (items.beginRecord) {
    void* item = nullptr;
    const Wire::RecordDesc* d = items.beginRecord(list, item);
    return FillRecord(*d, item, depth + 1);
  }
  if (items.beginList) {
    void* inner = nullptr;
    const Wire::SlotOps* innerItems = items.beginList(list, inner);
    return Json::array({FillItem(*innerItems, inner, name, depth + 1)});
  }
  for (const auto& c : Candidates(name))
    if (TryRead(items.read, list, c)) return c;
  throw std::logic_error("no canned value fits the items of " + std::string(name));
}

Json FillRecord(const Wire::RecordDesc& desc, void* record, int depth) {
  if (depth > 8) throw std::logic_error("records nest too deep in " + std::string(desc.typeName));
  Json out = Json::object();
  for (std::size_t i = 0; i < desc.count; ++i) {
    const Wire::FieldDesc& f = desc.fields[i];
    if (f.beginRecord) {
      void* nested = nullptr;
      const Wire::RecordDesc* d = f.beginRecord(record, nested);
      out[std::string(f.name)] = FillRecord(*d, nested, depth + 1);
    } else if (f.beginList) {
      void* list = nullptr;
      const Wire::SlotOps* items = f.beginList(record, list);
      out[std::string(f.name)] = Json::array({FillItem(*items, list, f.name, depth)});
    } else {
      bool filled = false;
      for (const auto& c : Candidates(f.name)) {
        if (!TryRead(f.read, record, c)) continue;
        Json typed;
        f.write(record, typed);  // the member's own form: a wire string for an enumeration
        out[std::string(f.name)] = std::move(typed);
        filled = true;
        break;
      }
      if (!filled) throw std::logic_error("no canned value fits " + std::string(desc.typeName) + "." + std::string(f.name));
    }
  }
  return out;
}

struct Entry {
  std::string (*make)();
  void (*decode)(std::string_view);
};

template <class T>
Entry Record() {
  return {[] {
            T t;
            return Wire::Dump(FillRecord(DescriptorOf(&t), &t, 0));
          },
          [](std::string_view text) { (void)Wire::Read<T>(text); }};
}

template <class T>
Entry BareArray() {
  return {[] {
            Json items = Json::array();
            for (int i = 0; i < 2; ++i) {
              T t;
              items.push_back(FillRecord(DescriptorOf(&t), &t, 0));
            }
            return Wire::Dump(items);
          },
          [](std::string_view text) { (void)Wire::Read<std::vector<T>>(text); }};
}

const std::map<std::string, Entry, std::less<>>& Registry() {
  using namespace OmbrelApi;
  static const std::map<std::string, Entry, std::less<>> entries = {
      {"AddBalanceDTO", Record<AddBalanceDTO>()},
      {"BadRequestResponseDto", Record<BadRequestResponseDto>()},
      {"ClaimRewardsDTO", Record<ClaimRewardsDTO>()},
      {"ClaimWorldWildEncounterDto", Record<ClaimWorldWildEncounterDto>()},
      {"ConflictResponseDto", Record<ConflictResponseDto>()},
      {"CreateCharacterDto", Record<CreateCharacterDto>()},
      {"CreatePortalDto", Record<CreatePortalDto>()},
      {"CreateQuestDto", Record<CreateQuestDto>()},
      {"ForbiddenResponseDto", Record<ForbiddenResponseDto>()},
      {"GetAllCharacterDto", Record<GetAllCharacterDto>()},
      {"GetAllCharacterQuestDto", Record<GetAllCharacterQuestDto>()},
      {"GetAllCharacterSkillDto", Record<GetAllCharacterSkillDto>()},
      {"GetAllExplorerDto", Record<GetAllExplorerDto>()},
      {"GetAllLootsDto", Record<GetAllLootsDto>()},
      {"GetAllMonstersDto", Record<GetAllMonstersDto>()},
      {"GetAllPortalDto", Record<GetAllPortalDto>()},
      {"GetAllQuestDto", Record<GetAllQuestDto>()},
      {"GetAllSkillDto", Record<GetAllSkillDto>()},
      {"GetAllUserDto", Record<GetAllUserDto>()},
      {"GetAllWildEncountersDto", Record<GetAllWildEncountersDto>()},
      {"GetAllWorldWildEncountersDto", Record<GetAllWorldWildEncountersDto>()},
      {"GetBalanceDTO", Record<GetBalanceDTO>()},
      {"GetCharacterDto", Record<GetCharacterDto>()},
      {"GetCharacterQuestDto", Record<GetCharacterQuestDto>()},
      {"GetCharacterResourcesDto", Record<GetCharacterResourcesDto>()},
      {"GetCharacterSkillDto", Record<GetCharacterSkillDto>()},
      {"GetCharacterSkillStatusDto", Record<GetCharacterSkillStatusDto>()},
      {"GetLootDto", Record<GetLootDto>()},
      {"GetMapPortalsDto", Record<GetMapPortalsDto>()},
      {"GetMonsterDto", Record<GetMonsterDto>()},
      {"GetPortalDto", Record<GetPortalDto>()},
      {"GetPortalsVisitsDto", Record<GetPortalsVisitsDto>()},
      {"GetProtectorDto", Record<GetProtectorDto>()},
      {"GetProtectorDto[]", BareArray<GetProtectorDto>()},
      {"GetQuestDto", Record<GetQuestDto>()},
      {"GetRiftsDto", Record<GetRiftsDto>()},
      {"GetSkillDto", Record<GetSkillDto>()},
      {"GetUserDto", Record<GetUserDto>()},
      {"GetWildEncounterDto", Record<GetWildEncounterDto>()},
      {"InteractRiftDto", Record<InteractRiftDto>()},
      {"InternalServerErroResponseDto", Record<InternalServerErroResponseDto>()},
      {"NotEnoughResources", Record<NotEnoughResources>()},
      {"NotFoundResponseDto", Record<NotFoundResponseDto>()},
      {"PortalCheckInClaimDto", Record<PortalCheckInClaimDto>()},
      {"PortalCheckInStatusDto", Record<PortalCheckInStatusDto>()},
      {"QuestDto", Record<QuestDto>()},
      {"SettingsDto", Record<SettingsDto>()},
      {"SignOutDto", Record<SignOutDto>()},
      {"UnauthorizedResponseDto", Record<UnauthorizedResponseDto>()},
      {"UpdateCharacterDto", Record<UpdateCharacterDto>()},
      {"UpdateMonsterDto", Record<UpdateMonsterDto>()},
      {"UpdateNicknameDTO", Record<UpdateNicknameDTO>()},
      {"UpdatePortalDto", Record<UpdatePortalDto>()},
      {"UpdateQuestDto", Record<UpdateQuestDto>()},
      {"UpdateSkillDto", Record<UpdateSkillDto>()},
      {"UpdateWildEncounterDto", Record<UpdateWildEncounterDto>()},
  };
  return entries;
}

const Entry& Find(std::string_view record) {
  const auto it = Registry().find(record);
  if (it == Registry().end()) throw std::out_of_range("no canned record " + std::string(record));
  return it->second;
}

}  // namespace

const std::string& CannedJson(std::string_view record) {
  static std::mutex mutex;
  static std::map<std::string, std::string, std::less<>> made;
  std::lock_guard lock(mutex);
  if (auto it = made.find(record); it != made.end()) return it->second;
  return made.emplace(std::string(record), Find(record).make()).first->second;
}

void DecodeAs(std::string_view record, std::string_view text) { Find(record).decode(text); }

std::vector<std::string> CannedRecords() {
  std::vector<std::string> names;
  for (const auto& [name, e] : Registry()) names.push_back(name);
  return names;
}

Reply CannedReply(const Operation& op, int status) {
  Reply r;
  r.status = status;
  if (op.IsSuccess(status)) {
    r.body = op.result.empty() ? R"({"unread":true})" : CannedJson(op.result);
  } else if (const ErrorAnswer* e = op.Error(status)) {
    r.body = CannedJson(e->record);
  } else if (op.textStatuses.count(status)) {
    r.body = "Nickname is free.";
    r.contentType = "text/plain; charset=utf-8";
  } else {
    r.body = R"({"message":"Not documented here","statusCode":)" + std::to_string(status) + "}";
  }
  return r;
}

}  // namespace OmbrelTest
