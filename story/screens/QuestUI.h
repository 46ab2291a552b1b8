/*
 * Declares the screen's state and the coroutines that work on it. A tab is known throughout by its
 * index in options, which also indexes _questCardsContainers and keys the cache and the loading
 * flags. Elements held by raw pointer are borrowed from the UI document, while the tab view and
 * the containers are shared because this class creates them.
 */
#pragma once
// The quest screen: two tabs ("Events", "History") of quest cards chosen with a segmented
// control and shown in a sliding tab view. Each tab's filtered and sorted list is cached, so
// opening the screen shows the last known cards at once and refreshes them after an update.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/UIDocument.h"
#include "story/screens/QuestUIFactory.h"

class QuestUI : public engine::MonoBehaviour {
 public:
  // Authored.
  QuestUITemplates templates;
  engine::Ref<QuestsManager> _questsManager;

  // The order fixes the tab numbers: "Events" is 0 and "History" is 1, and those numbers are
  // passed to the manager's filter and sort.
  const std::vector<std::string> options{"Events", "History"};

  void ShowScreen();
  void HideScreen();

  // What the screen holds, for views and tests.
  const std::map<int, QuestList>& CachedQuestsByTab() const { return _cachedQuestsByTab; }
  const std::vector<engine::UIElements::ElementPtr>& QuestCardsContainers() const { return _questCardsContainers; }
  OmbrelUI::Tabs* TabView() const { return _tabs.get(); }
  OmbrelUI::Components::SegmentedControl* SegmentedControl() const { return _mainSegmentedControl; }
  const ExpandedStates& ExpandedCards() const { return *_expandedStates; }
  // True only while a pulse has been started and its coroutine has not ended.
  bool IsPulsing() const { return _pulse && !_pulse->IsDone(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void SetupTabs();
  void SetTabsHeight();
  void CreateTabContainers();
  engine::Task<void> LoadQuestsForTab(int tab);
  void DisplayTabContent(int tab);
  void DisplayQuestsInContainer(engine::UIElements::VisualElement* cardsContainer, const std::optional<QuestList>& quests,
                                bool replace);
  void RefreshAllTabs();
  void OnQuestsUpdated();
  void OnTabChanged(int tab);
  void OnMainSegmentedControlValueChanged(int tab);
  engine::Task<void> Claim(OmbrelApi::GetCharacterQuestDto quest, engine::UIElements::Button* button);
  engine::Task<void> ShowScreenRoutine();
  void StartFlashingAnimation(engine::UIElements::VisualElement* element);
  void StopFlashingAnimation();
  engine::Task<void> Pulse(std::shared_ptr<engine::UIElements::VisualElement> element);
  void CacheTab(int tab);
  int SelectedTab() const;
  engine::UIElements::VisualElement* TabElement(int tab, const char* name) const;
  ClaimCallback ClaimHandler();

  std::vector<engine::UIElements::ElementPtr> _questCardsContainers;
  // A missing key means the tab has not been loaded; an empty list means it was loaded and had no
  // quests.
  std::map<int, QuestList> _cachedQuestsByTab;
  // Set while LoadQuestsForTab waits for data, so a second request for the same tab does not start
  // another update.
  std::map<int, bool> _tabLoading;
  // Keyed by card name, so a card's open state survives a rebuild. Card click handlers hold it
  // weakly, and this member keeps it alive.
  std::shared_ptr<ExpandedStates> _expandedStates = std::make_shared<ExpandedStates>();
  std::optional<engine::Coroutine> _pulse;

  engine::UIElements::VisualElement* _root = nullptr;
  engine::UIElements::VisualElement* _overlay = nullptr;
  engine::UIElements::VisualElement* _screenView = nullptr;
  engine::UIElements::Button* _closeButton = nullptr;
  OmbrelUI::Components::SegmentedControl* _mainSegmentedControl = nullptr;
  engine::UIElements::VisualElement* _mainContentContainer = nullptr;
  std::shared_ptr<OmbrelUI::Tabs> _tabs;
  std::optional<QuestUIFactory> _questUIFactory;
  engine::Action<> _questsUpdatedHandler;
  engine::Action<int> _tabChangedHandler;
  engine::Action<int> _segmentedHandler;
  engine::UIElements::ScheduledItemPtr _heightSchedule;
};
