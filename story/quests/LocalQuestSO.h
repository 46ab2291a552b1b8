#pragma once
// An authored quest definition: ordered objectives and a reward. One shared object: the
// quest manager's list and the story controller refer to the same definition, and its
// state lasts for the life of the process.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/model/Enums.h"
#include "backend/model/QuestRecords.h"
#include "platform/Event.h"

class LocalQuestSO {
 public:
  struct ObjectiveData {
    std::string title;
    std::int32_t target = 1;
    double progress = 0;
    bool completed = false;
    bool hidden = false;
    std::shared_ptr<engine::UIElements::Texture2D> icon;
    OmbrelApi::QuestObjectiveWithProgressDtoType type{};
  };

  engine::Event<> OnQuestUpdated;
  // The asset's own name (what analytics reports), not its title.
  std::string name;
  std::string questId = NewGuid();
  std::string characterId = "local_character";
  std::string title;
  std::string description;
  OmbrelApi::CharacterQuestDetailsDtoType type{};
  OmbrelApi::ECharacterQuestStatus status{};
  OmbrelApi::EQuestAssignment assignment{};
  OmbrelApi::EQuestRepeatFrequency repeatable{};
  std::vector<ObjectiveData> objectives;
  std::int32_t exp = 0, sap = 0, fire = 0, water = 0, vita = 0, bio = 0, air = 0, heart = 0, mind = 0, sand = 0;
  bool merlion = false, marinaBay = false, flyWheel = false, artScience = false, flowerDome = false, superTree = false;

  bool IsCompleted() const;
  OmbrelApi::GetCharacterQuestDto ToDto() const;
  void MarkObjectiveCompleted(int index, bool completed);
  void SetHiddenObjective(int objectiveIndex, bool hidden);
  void SetStatus(OmbrelApi::ECharacterQuestStatus newStatus) { status = newStatus; }
  // After an edit: an emptied id gets a fresh one.
  void OnValidate();

  // A random GUID in its 36-character hyphenated lower-case form.
  static std::string NewGuid();
  // The configuration record: the field names above, enumerations by member name, an
  // objective's icon as a built-in resource path. Throws std::runtime_error on a wrong type.
  static std::shared_ptr<LocalQuestSO> FromJson(const nlohmann::json& j);
};

using LocalQuestPtr = std::shared_ptr<LocalQuestSO>;
