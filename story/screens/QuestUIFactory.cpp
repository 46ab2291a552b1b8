/*
 * Builds quest cards and their parts from UXML templates and fills them from quest records.
 * DisplayQuestsInContainer makes a card per quest through CreateQuestCard, which in turn adds
 * objectives and reward chips. The elements are looked up by name, and a part that the template
 * lacks is passed over. A card takes copies of what its handlers need, so the list it was built
 * from may be replaced afterwards. The open state lives outside the card, in the ExpandedStates
 * map passed in by the caller.
 */
#include "story/screens/QuestUIFactory.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"

using namespace engine::UIElements;
using engine::Debug;
using namespace OmbrelApi;

QuestUITemplates QuestUITemplates::LoadFrom(const std::string& directory) {
  auto load = [&](const char* file) { return VisualTreeAsset::LoadFromFile(directory + "/" + file); };
  // The results are matched by position, so the order of the loads has to follow the order in
  // which QuestUITemplates holds them.
  return {load("QuestCardsScrollContainer.uxml"), load("QuestCard.uxml"), load("QuestObjectiveTarget.uxml"),
          load("QuestObjectiveSingleTarget.uxml"), load("QuestReward.uxml")};
}

// A missing template gives an empty element instead of null, so callers can set styles and look up
// children without a check of their own.
ElementPtr QuestUIFactory::Clone(const std::shared_ptr<VisualTreeAsset>& asset) {
  if (!asset) return std::make_shared<VisualElement>();
  return asset->CloneTree();
}

void QuestUIFactory::ConfigureRootStyles(VisualElement& root) {
  root.style().height = Length::Percent(100);
  root.style().flexGrow = 1.0f;
}

void QuestUIFactory::ConfigureContentContainer(VisualElement& container) {
  container.style().flexGrow = 1.0f;
  container.style().flexDirection = FlexDirection::Column;
  container.style().height = Length::Percent(100);
}

std::shared_ptr<OmbrelUI::Tabs> QuestUIFactory::CreateTabs(std::function<void(int)> onTabChanged) {
  auto tabs = std::make_shared<OmbrelUI::Tabs>();
  tabs->style().width = Length::Percent(100);
  tabs->style().flexGrow = 1.0f;
  tabs->style().flexShrink = 0.0f;
  // The floor of 800, with shrinking turned off, keeps the tab view usable before QuestUI has
  // measured a height for it.
  tabs->style().minHeight = Length(800);
  if (onTabChanged) tabs->OnTabChanged.Add(std::move(onTabChanged));
  return tabs;
}

OmbrelUI::Components::SegmentedControl* QuestUIFactory::ConfigureSegmentedControl(
    OmbrelUI::Components::SegmentedControl* control, const std::vector<std::string>& options,
    std::function<void(int)> onValueChanged) {
  if (!control) return nullptr;
  if (onValueChanged) control->OnValueChanged.Add(std::move(onValueChanged));
  control->SetOptions(options);
  // Selects the first option without raising OnValueChanged, so this initial selection does not
  // trigger a tab change.
  control->SetValueWithoutNotify(0);
  return control;
}

ElementPtr QuestUIFactory::CreateQuestTabContainer(int index) {
  auto container = Clone(_templates.scrollContainer);
  container->name = fmt::format("quest-cards-scroll-container-{0}", index);
  container->style().flexGrow = 1.0f;
  container->style().height = Length::Percent(100);
  return container;
}

// Looks at the element itself, then at its ancestors from the nearest up, and last among its
// descendants. The ancestors matter because callers pass the cards container, which may sit inside
// the scroll view. Both the type and the name must match on the way up, so an unrelated scroll
// view is not taken.
ScrollView* QuestUIFactory::FindScrollView(VisualElement* container) {
  if (!container) return nullptr;
  if (auto* self = dynamic_cast<ScrollView*>(container); self && container->name == "scroll-view") return self;
  for (VisualElement* up = container->parent(); up; up = up->parent())
    if (auto* view = dynamic_cast<ScrollView*>(up); view && up->name == "scroll-view") return view;
  return container->Q<ScrollView>("scroll-view");
}

// The tab's scroll view for a status-panel change, or nullptr with the error logged.
static ScrollView* StatusScrollView(VisualElement* container, const std::string& verb) {
  if (!container) {
    Debug::LogError("Cannot " + verb + " status panel: container is null");
    return nullptr;
  }
  ScrollView* view = QuestUIFactory::FindScrollView(container);
  if (!view) Debug::LogError("Cannot " + verb + " status panel: ScrollView not found in container " + container->name);
  return view;
}

// Sets the message and reveals the panel of the scroll view around the container. A second call
// simply replaces the text, as when "Updating..." gives way to "Loading...". If the panel or its
// label is missing, nothing changes except for the logged warning.
void QuestUIFactory::ShowStatusPanel(VisualElement* container, const std::string& message) {
  ScrollView* view = StatusScrollView(container, "show");
  if (!view) return;
  auto* panel = view->Q("status-panel");
  auto* label = panel ? panel->Q<Label>("status") : nullptr;
  if (!panel || !label) {
    Debug::LogWarning("Status panel or label not found in ScrollView: " + view->name);
    return;
  }
  label->setText(message);
  panel->AddToClassList("visible");
  Debug::Log("Status panel shown with message: " + message);
}

void QuestUIFactory::HideStatusPanel(VisualElement* container) {
  ScrollView* view = StatusScrollView(container, "hide");
  if (!view) return;
  auto* panel = view->Q("status-panel");
  if (!panel) {
    Debug::LogWarning("Status panel not found in ScrollView: " + view->name);
    return;
  }
  panel->RemoveFromClassList("visible");
  Debug::Log("Status panel hidden successfully");
}

void QuestUIFactory::DisplayQuestsInContainer(VisualElement* container, const QuestList& quests, const ClaimCallback& onClaim,
                                              const std::shared_ptr<ExpandedStates>& expanded) {
  if (!container) {
    Debug::LogError("Container is null, cannot display quests");
    return;
  }
  // Clearing first makes the call a full replacement, so repeating it does not double the cards,
  // and an empty list leaves the container empty.
  container->Clear();
  for (const auto& quest : quests) container->Add(CreateQuestCard(quest, onClaim, expanded));
}

ElementPtr QuestUIFactory::CreateQuestCard(const GetCharacterQuestDto& quest, const ClaimCallback& onClaim,
                                           const std::shared_ptr<ExpandedStates>& expanded) {
  auto card = Clone(_templates.card);
  // The name doubles as the key into the expanded states, so it has to come out the same when the
  // card is rebuilt: quest 42 gives "quest-card-42" both times.
  std::string cardId = "quest-card-" + quest.Id.value_or("");
  card->name = cardId;

  const auto& details = quest.Quest;
  if (details && details->Title) {
    if (auto* title = card->Q<Label>("quest-title")) title->setText(*details->Title);
    if (auto* description = card->Q<Label>("quest-description")) description->setText(details->Description.value_or(""));
  } else if (auto* top = card->Q("quest-card-top")) {
    top->RemoveFromHierarchy();
  }

  if (auto* claim = card->Q<Button>("claim-button")) {
    // The handler runs long after this call, when the reference to the quest may be dead, so it
    // keeps its own copy. The plain button pointer is enough because the handler belongs to that
    // same button.
    GetCharacterQuestDto record = quest;
    claim->clicked.Add([onClaim, record, claim] {
      if (onClaim) onClaim(record, claim);
    });
    // Together the two lines give three looks: a completed quest has an active button, a claimed
    // one has none, and in other states the button is visible but disabled.
    claim->SetEnabled(quest.Status == ECharacterQuestStatus::Completed);
    UIElementsUtilities::Display(*claim, quest.Status != ECharacterQuestStatus::Claimed);
  }

  if (auto* objectives = card->Q("quest-card-objectives-container"); objectives && quest.Objectives)
    for (const auto& objective : *quest.Objectives) {
      auto element = CreateQuestObjective(objective);
      // A hidden objective still gets its element; it is only taken out of the display.
      UIElementsUtilities::Display(*element, !objective.Hidden);
      objectives->Add(element);
    }

  if (auto* rewards = card->Q("rewards-container"))
    for (auto& chip : GetQuestRewards(quest)) rewards->Add(chip);

  auto* header = card->Q("quest-header");
  auto* body = card->Q("quest-details");
  if (header && body) {
    // The count check comes before the lookup because operator[] would add an entry for a card
    // that was never toggled. Such cards start closed.
    bool open = expanded && expanded->count(cardId) && (*expanded)[cardId];
    UIElementsUtilities::Display(*body, open);
    std::weak_ptr<VisualElement> weakBody = body->SharedFromThisOrNull();
    std::weak_ptr<ExpandedStates> states = expanded;
    header->RegisterCallback<ClickEvent>([weakBody, states, cardId](ClickEvent&) {
      auto b = weakBody.lock();
      if (!b) return;
      // A closed body has display None, so now becomes true, the body is shown and the map stores
      // true; the next rebuild reads that and opens the card. A body with no display set counts as
      // open and is closed by the click.
      bool now = b->style().display.value_or(DisplayStyle::Flex) == DisplayStyle::None;
      UIElementsUtilities::Display(*b, now);
      if (auto s = states.lock()) (*s)[cardId] = now;
    });
  }
  return card;
}

ElementPtr QuestUIFactory::CreateQuestObjective(const QuestObjectiveWithProgressDto& objective) {
  // A target of exactly 1 is a yes-or-no goal and gets a check mark; other targets, zero included,
  // get a progress bar.
  auto element = objective.Target == 1 ? CreateSingleTarget(objective) : CreateMultiTarget(objective);
  if (auto* title = element->Q<Label>("objective-title")) title->setText(objective.Title.value_or(""));
  return element;
}

ElementPtr QuestUIFactory::CreateSingleTarget(const QuestObjectiveWithProgressDto& objective) {
  auto element = Clone(_templates.objectiveSingleTarget);
  if (auto* check = element->Q("objective-target-check"))
    check->style().visibility = objective.Completed ? Visibility::Visible : Visibility::Hidden;
  if (auto* icon = element->Q("objective-icon")) {
    UIElementsUtilities::Display(*icon, objective.Icon != nullptr);
    if (objective.Icon) icon->style().backgroundImage = objective.Icon;
  }
  return element;
}

ElementPtr QuestUIFactory::CreateMultiTarget(const QuestObjectiveWithProgressDto& objective) {
  auto element = Clone(_templates.objectiveTarget);
  if (auto* bar = element->Q<ProgressBar>("objective-target-bar")) {
    bar->lowValue = 0;
    // The range is set before the value. Progress 3 of 5 gives a bar from 0 to 5 standing at 3,
    // with the text "3/5".
    bar->highValue = static_cast<float>(objective.Target);
    bar->setValue(static_cast<float>(objective.Progress));
  }
  if (auto* indicator = element->Q<Label>("objective-target-indicator"))
    indicator->setText(fmt::format("{0}/{1}", objective.Progress, objective.Target));
  return element;
}

// Makes the chips in the order of the enum's entries, not in the order of the reward data. Amounts
// of zero or less and the "exp" entry give no chip.
std::vector<ElementPtr> QuestUIFactory::GetQuestRewards(const GetCharacterQuestDto& quest) {
  std::vector<ElementPtr> chips;
  // Stands in when the quest, its rewards or its resources are absent. It is static so that the
  // reference below can bind to either map without a copy.
  static const ResourcesMapDto none;
  const ResourcesMapDto& resources =
      quest.Quest && quest.Quest->Rewards && quest.Quest->Rewards->Resources ? *quest.Quest->Rewards->Resources : none;
  for (const auto& entry : EnumTraits<EResourceType>::entries) {
    std::string name(entry.name);
    // Lower case is what the "exp" test, the icon class and the keys in GetResourceName expect.
    // The unsigned char parameter matters because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int amount = QuestsManager::GetResourceValue(resources, entry.value);
    if (amount <= 0 || name == "exp") continue;
    chips.push_back(CreateQuestReward(name, amount));
  }
  return chips;
}

ElementPtr QuestUIFactory::CreateQuestReward(const std::string& resourceName, int amount) {
  auto chip = Clone(_templates.reward);
  Debug::Log("icon-resource-" + resourceName);
  if (auto* icon = chip->Q("resources-icon")) icon->AddToClassList("icon-resource-" + resourceName);
  if (auto* label = chip->Q<Label>("resources-amount")) {
    std::string landmark = GetResourceName(resourceName);
    // An ordinary resource shows its amount, so 5 gives "+5". A landmark shows its name without
    // the amount, as in "Merlion sticker" after two spaces.
    label->setText(landmark.empty() ? fmt::format("+{0}", amount) : "  " + landmark + " sticker");
  }
  return chip;
}

// An empty result means the resource is not a landmark, and CreateQuestReward then falls back to
// the amount. Keys must be in lower case, since that is how GetQuestRewards passes the names.
std::string QuestUIFactory::GetResourceName(const std::string& resourceName) {
  static const std::map<std::string, std::string> names{
      {"merlion", "Merlion"},         {"marinabay", "Marina Bay Sands"}, {"flywheel", "Singapore flyer"},
      {"artscience", "Art Science of Museum"}, {"flowerdome", "Flower Dome"}, {"supertree", "Super Tree"}};
  auto it = names.find(resourceName);
  return it == names.end() ? std::string() : it->second;
}

std::shared_ptr<Label> QuestUIFactory::CreateEmptyQuestsLabel() {
  auto label = std::make_shared<Label>("No quests available");
  label->style().textAlign = TextAnchor::MiddleCenter;
  label->AddToClassList("text-primary");
  label->AddToClassList("text-body");
  return label;
}
