#pragma once
// Builds the quest screen's pieces from its markup templates: the tab containers, the quest
// cards with their objectives and reward chips, and the status panel of a tab.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/SegmentedControl.h"
#include "framework/ui/Tabs.h"
#include "platform/Ref.h"
#include "platform/ui/Markup.h"
#include "story/quests/QuestsManager.h"

using ExpandedStates = std::map<std::string, bool>;
using ClaimCallback = std::function<void(const OmbrelApi::GetCharacterQuestDto&, engine::UIElements::Button*)>;

struct QuestUITemplates {
  std::shared_ptr<engine::UIElements::VisualTreeAsset> scrollContainer;
  std::shared_ptr<engine::UIElements::VisualTreeAsset> card;
  std::shared_ptr<engine::UIElements::VisualTreeAsset> objectiveTarget;
  std::shared_ptr<engine::UIElements::VisualTreeAsset> objectiveSingleTarget;
  std::shared_ptr<engine::UIElements::VisualTreeAsset> reward;
  // Every template read from one folder (QuestCardsScrollContainer.uxml, QuestCard.uxml,
  // QuestObjectiveTarget.uxml, QuestObjectiveSingleTarget.uxml, QuestReward.uxml).
  static QuestUITemplates LoadFrom(const std::string& directory);
};

class QuestUIFactory {
 public:
  QuestUIFactory(QuestUITemplates templates, engine::Ref<QuestsManager> manager)
      : _templates(std::move(templates)), _questsManager(manager) {}

  void ConfigureRootStyles(engine::UIElements::VisualElement& root);
  void ConfigureContentContainer(engine::UIElements::VisualElement& container);
  std::shared_ptr<OmbrelUI::Tabs> CreateTabs(std::function<void(int)> onTabChanged);
  OmbrelUI::Components::SegmentedControl* ConfigureSegmentedControl(OmbrelUI::Components::SegmentedControl* control,
                                                                     const std::vector<std::string>& options,
                                                                     std::function<void(int)> onValueChanged);
  engine::UIElements::ElementPtr CreateQuestTabContainer(int index);
  void ShowStatusPanel(engine::UIElements::VisualElement* container, const std::string& message);
  void HideStatusPanel(engine::UIElements::VisualElement* container);
  void DisplayQuestsInContainer(engine::UIElements::VisualElement* container, const QuestList& quests,
                                const ClaimCallback& onClaim, const std::shared_ptr<ExpandedStates>& expanded);
  engine::UIElements::ElementPtr CreateQuestCard(const OmbrelApi::GetCharacterQuestDto& quest, const ClaimCallback& onClaim,
                                                 const std::shared_ptr<ExpandedStates>& expanded);
  engine::UIElements::ElementPtr CreateQuestObjective(const OmbrelApi::QuestObjectiveWithProgressDto& objective);
  engine::UIElements::ElementPtr CreateSingleTarget(const OmbrelApi::QuestObjectiveWithProgressDto& objective);
  engine::UIElements::ElementPtr CreateMultiTarget(const OmbrelApi::QuestObjectiveWithProgressDto& objective);
  std::vector<engine::UIElements::ElementPtr> GetQuestRewards(const OmbrelApi::GetCharacterQuestDto& quest);
  engine::UIElements::ElementPtr CreateQuestReward(const std::string& resourceName, int amount);
  static std::string GetResourceName(const std::string& resourceName);
  std::shared_ptr<engine::UIElements::Label> CreateEmptyQuestsLabel();

  // The scroll view of a tab: the container itself, an ancestor or a descendant named "scroll-view".
  static engine::UIElements::ScrollView* FindScrollView(engine::UIElements::VisualElement* container);

 private:
  static engine::UIElements::ElementPtr Clone(const std::shared_ptr<engine::UIElements::VisualTreeAsset>& asset);
  QuestUITemplates _templates;
  engine::Ref<QuestsManager> _questsManager;
};
