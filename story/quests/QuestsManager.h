#pragma once
// The world-map scene's quest store: turns local definitions into quest records, keeps them
// in order, refreshes them when a definition changes, filters and sorts them per tab and
// claims completed ones. Three process-wide events tell the HUD about quests.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "backend/model/Enums.h"
#include "backend/model/QuestRecords.h"
#include "backend/model/Result.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "story/quests/LocalQuestSO.h"

using QuestList = std::vector<OmbrelApi::GetCharacterQuestDto>;

class IQuestFilterStrategy {
 public:
  virtual ~IQuestFilterStrategy() = default;
  virtual QuestList Filter(const QuestList& quests) const = 0;
};

class IQuestSortStrategy {
 public:
  virtual ~IQuestSortStrategy() = default;
  virtual QuestList Sort(const QuestList& quests) const = 0;
};

// More than one objective, in progress or completed.
class EventsTabFilterStrategy : public IQuestFilterStrategy {
 public:
  QuestList Filter(const QuestList& quests) const override;
};
// Claimed quests.
class HistoryTabFilterStrategy : public IQuestFilterStrategy {
 public:
  QuestList Filter(const QuestList& quests) const override;
};
// Exactly one objective, in progress or completed.
class FieldsTabFilterStrategy : public IQuestFilterStrategy {
 public:
  QuestList Filter(const QuestList& quests) const override;
};
// Completed first, then started objectives, best objective ratio, quest ratio, oldest start.
class DefaultQuestSortStrategy : public IQuestSortStrategy {
 public:
  QuestList Sort(const QuestList& quests) const override;
};
// Latest claim first.
class HistoryQuestSortStrategy : public IQuestSortStrategy {
 public:
  QuestList Sort(const QuestList& quests) const override;
};

class QuestsManager : public engine::MonoBehaviour {
 public:
  // Authored before the component starts.
  std::vector<LocalQuestPtr> _localQuests;

  engine::Event<> OnQuestsDataUpdated;
  static engine::Event<OmbrelApi::GetCharacterQuestDto>& OnQuestCompleted();
  static engine::Event<OmbrelApi::GetCharacterQuestDto>& OnQuestClaimed();
  static engine::Event<bool>& OnQuestNotify();

  const std::optional<QuestList>& AllQuestsData() const { return _allQuestsData; }

  void InjectLocalQuests();
  engine::Task<bool> UpdateQuestsData();
  void InjectQuest(const LocalQuestPtr& definition);
  engine::Task<OmbrelApi::Result<OmbrelApi::GetCharacterQuestDto>> TryClaim(const std::string& questId);
  engine::Task<std::optional<QuestList>> GetQuests(std::optional<OmbrelApi::ECharacterQuestStatus> status = std::nullopt);

  QuestList FilterQuestsForTab(const QuestList& quests, int tabIndex) const;
  QuestList SortQuests(const QuestList& quests, int tabIndex) const;
  void SetFilterStrategy(int tabIndex, std::shared_ptr<IQuestFilterStrategy> strategy);
  void SetSortStrategy(int tabIndex, std::shared_ptr<IQuestSortStrategy> strategy);

  void CompleteLocalQuest(const std::string& questId);
  bool IsLocalQuest(const std::string& questId) const { return _localQuestIds.count(questId) > 0; }
  void SetNoty(bool value) { OnQuestNotify().Invoke(value); }
  static int GetResourceValue(const OmbrelApi::ResourcesMapDto& resources, OmbrelApi::EResourceType kind);
  void UpdateLocalQuests() {}

  void HandleQuestCompleted(const OmbrelApi::GetCharacterQuestDto& quest);
  void CheckForCompletedQuests(const QuestList& quests);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  enum class Refresh { Configured, Updated, Injected };
  void Track(const LocalQuestPtr& definition, const OmbrelApi::GetCharacterQuestDto& record, Refresh kind);
  void RefreshFrom(const LocalQuestSO& definition, Refresh kind);
  // The refresh of an injected definition.
  void HandleLocalQuestUpdated(const LocalQuestSO& definition) { RefreshFrom(definition, Refresh::Injected); }
  void ReplaceOrAppend(OmbrelApi::GetCharacterQuestDto record);
  bool Listed(const std::string& id) const;
  void SendNotification(const OmbrelApi::GetCharacterQuestDto& quest);

  std::optional<QuestList> _allQuestsData;
  std::set<std::string> _localQuestIds;
  std::map<std::string, OmbrelApi::ECharacterQuestStatus> _lastKnownQuestStatuses;
  std::map<int, std::shared_ptr<IQuestFilterStrategy>> _filterStrategies;
  std::map<int, std::shared_ptr<IQuestSortStrategy>> _sortStrategies;

  // Handlers this manager put on definitions, released when it is destroyed: definitions
  // outlive the scene, and a handler of a dead manager must never run.
  struct Subscription {
    std::weak_ptr<LocalQuestSO> definition;
    engine::Action<> handler;
  };
  std::vector<Subscription> _definitionHandlers;
  std::uint64_t _nextHandlerTag = 1;
};

// Asks the manager for a refresh after a debounce: of requests within the debounce time only
// the last refreshes, and one arriving while a refresh runs is dropped.
class QuestsChecker : public engine::MonoBehaviour {
 public:
  engine::Ref<QuestsManager> _questsManager;
  float _debounceTime = 0.5f;

  engine::Task<void> RequestQuestsUpdateAsync();
  template <class T>
  void HandleQuestTriggerEvent(const T&) {
    StartTriggeredRequest();
  }

 private:
  void StartTriggeredRequest();
  std::shared_ptr<std::stop_source> _cancellationTokenSource;
  bool _isUpdating = false;
};
