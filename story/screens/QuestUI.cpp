/*
 * Shows quest lists per tab from a cache that is refilled from the quests manager, and runs the
 * loading, claiming and pulsing as coroutines. Start wires the manager, the factory and the
 * document, and SetupTabs joins the segmented control to the tab view. Changes from either control
 * end in OnTabChanged, and drawing goes through DisplayTabContent, which uses the cached list or
 * starts LoadQuestsForTab. CacheTab is the one place that fills the cache. A single pulse is
 * shared by the tabs, so starting a new one stops the last.
 */
#include "story/screens/QuestUI.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/Debug.h"
#include "platform/Time.h"
#include "story/screens/ScrollPosition.h"

using namespace engine::UIElements;
using engine::Debug;
using namespace OmbrelApi;

void QuestUI::Start() {
  if (!_questsManager) {
    Debug::LogError("QuestsManager not found! Please assign it in the inspector.");
    return;
  }
  _questsUpdatedHandler = engine::Action<>(this, &QuestUI::OnQuestsUpdated);
  // The event can arrive before the tabs exist or when Start returns early below. OnQuestsUpdated
  // copes with that, because SelectedTab falls back to 0 and DisplayTabContent returns when there
  // is no container.
  _questsManager->OnQuestsDataUpdated.Add(_questsUpdatedHandler);
  // SetupTabs dereferences the factory without a check, so it has to be created before that call.
  _questUIFactory.emplace(templates, _questsManager);

  auto* document = GetComponent<engine::UIDocument>();
  _root = document ? document->rootVisualElement() : nullptr;
  if (!_root) {
    Debug::LogError("Quest screen: the UIDocument has no root element");
    return;
  }
  _overlay = _root->Q("overlay");
  _screenView = _root->Q("screen-view");
  _closeButton = _root->Q<Button>("ButtonRounded");
  if (_closeButton) {
    engine::Ref<QuestUI> self(this);
    _closeButton->clicked.Add([self] {
      if (auto* s = self.Get()) {
        s->HideScreen();
        if (s->_questsManager) s->_questsManager->SetNoty(false);
      }
    });
  } else {
    Debug::LogWarning("Close button not found in quest screen UI");
  }
  SetupTabs();
}

void QuestUI::SetupTabs() {
  _mainSegmentedControl = _root->Q<OmbrelUI::Components::SegmentedControl>("main-segmented-control");
  _mainContentContainer = _root->Q("main-content-container");
  if (!_mainSegmentedControl) {
    Debug::LogError("SegmentedControl not found in the UI document.");
    return;
  }
  _questUIFactory->ConfigureRootStyles(*_root);
  if (_mainContentContainer) _questUIFactory->ConfigureContentContainer(*_mainContentContainer);

  _tabChangedHandler = engine::Action<int>(this, &QuestUI::OnTabChanged);
  // No callback is handed to the factory here or for the segmented control. The handlers are added
  // from stored actions instead, so that OnDestroy can remove them.
  _tabs = _questUIFactory->CreateTabs(nullptr);
  _tabs->OnTabChanged.Add(_tabChangedHandler);
  if (_mainContentContainer) _mainContentContainer->Add(_tabs);

  _segmentedHandler = engine::Action<int>(this, &QuestUI::OnMainSegmentedControlValueChanged);
  _questUIFactory->ConfigureSegmentedControl(_mainSegmentedControl, options, nullptr);
  // Added after the control is configured, so nothing raised while its options are set reaches
  // this screen.
  _mainSegmentedControl->OnValueChanged.Add(_segmentedHandler);

  CreateTabContainers();
  SetTabsHeight();
  engine::Ref<QuestUI> self(this);
  // Layout heights may still be zero at the direct call above, and they change with the panel, so
  // the height is measured again on a repeating schedule.
  _heightSchedule = _tabs->schedule().Execute([self] {
    if (auto* s = self.Get()) s->SetTabsHeight();
  });
  _heightSchedule->StartingIn(100).Every(500);
}

void QuestUI::CreateTabContainers() {
  for (std::size_t i = 0; i < options.size(); ++i) {
    Debug::Log("Creating quest cards container for: " + options[i]);
    auto container = _questUIFactory->CreateQuestTabContainer(static_cast<int>(i));
    _tabs->Add(container);
    _questCardsContainers.push_back(container);
  }
}

// Sets the tab view's height in steps, a later one overriding an earlier one: the content
// container's own height, then the space left in the panel below the container's top, then a
// fallback of 800 when the result is under 500. Heights of zero count as not laid out yet and are
// passed over.
void QuestUI::SetTabsHeight() {
  if (!_tabs) return;
  if (_mainContentContainer && _mainContentContainer->layout().height > 0)
    _tabs->style().height = Length(_mainContentContainer->layout().height);
  VisualElement* panelRoot = _tabs->panel() ? &_tabs->panel()->visualTree() : nullptr;
  if (panelRoot && panelRoot->layout().height > 0 && _mainContentContainer) {
    float offsets = 0;
    // The y positions are relative to the parent, so they are summed up to the panel root. With a
    // panel of 1200, a container at y 120 and its parent at y 80, the rest is 1000; a rest of 430
    // would be raised to 800 below.
    for (VisualElement* e = _mainContentContainer; e && e != panelRoot; e = e->parent()) offsets += e->layout().y;
    float rest = panelRoot->layout().height - offsets;
    if (rest > 0) _tabs->style().height = Length(rest);
  }
  float resolved = _tabs->style().height && !_tabs->style().height->IsAuto() ? _tabs->style().height->value
                                                                             : _tabs->resolvedStyle().height.value;
  if (resolved < 500) _tabs->style().height = Length(800);
}

int QuestUI::SelectedTab() const { return _tabs ? _tabs->SelectedIndex() : 0; }

VisualElement* QuestUI::TabElement(int tab, const char* name) const {
  if (tab < 0 || tab >= static_cast<int>(_questCardsContainers.size())) return nullptr;
  return _questCardsContainers[static_cast<std::size_t>(tab)]->Q(name);
}

void QuestUI::ShowScreen() {
  if (!isActiveAndEnabled()) return;
  StartCoroutine(ShowScreenRoutine());
}

// Puts cached cards on screen first and asks the manager for new data afterwards. The status panel
// goes up on the tabs, but only the selected one pulses. Another tab keeps its "Updating..." panel
// until it is selected and DisplayTabContent draws it.
engine::Task<void> QuestUI::ShowScreenRoutine() {
  if (_overlay) _overlay->AddToClassList("visible");
  if (_screenView) _screenView->AddToClassList("visible");
  if (!_questUIFactory) co_return;
  // Shared pointers keep the pulsed elements alive across the waits below, where plain pointers
  // could go stale.
  std::vector<std::shared_ptr<VisualElement>> pulsed;
  int count = static_cast<int>(std::min(options.size(), _questCardsContainers.size()));
  for (int tab = 0; tab < count; ++tab) {
    auto* scroll = dynamic_cast<ScrollView*>(TabElement(tab, "scroll-view"));
    auto* content = TabElement(tab, "content-container");
    auto* cards = TabElement(tab, "cards-container");
    if (!scroll) continue;
    ScrollPosition::SetOffset(*scroll, 0);
    if (!cards) continue;
    auto cached = _cachedQuestsByTab.find(tab);
    if (cached != _cachedQuestsByTab.end() && !cached->second.empty())
      _questUIFactory->DisplayQuestsInContainer(cards, cached->second, ClaimHandler(), _expandedStates);
    _questUIFactory->ShowStatusPanel(cards, "Updating...");
    if (tab == SelectedTab() && content) {
      StartFlashingAnimation(content);
      pulsed.push_back(content->SharedFromThisOrNull());
    }
  }
  co_await engine::NextFrame();
  bool updated = co_await _questsManager->UpdateQuestsData();
  StopFlashingAnimation();
  // Stopping the pulse leaves the opacity wherever the last frame put it, somewhere between 0.5
  // and 1, so it is restored by hand.
  for (auto& e : pulsed)
    if (e) e->style().opacity = 1.0f;
  if (updated)
    RefreshAllTabs();
  else
    DisplayTabContent(SelectedTab());
  if (auto* scroll = dynamic_cast<ScrollView*>(TabElement(SelectedTab(), "scroll-view"))) ScrollPosition::SetOffset(*scroll, 0);
}

void QuestUI::HideScreen() {
  if (_overlay) _overlay->RemoveFromClassList("visible");
  if (_screenView) _screenView->RemoveFromClassList("visible");
}

// A tab missing from the cache and a tab cached with an empty list are different cases: the first
// starts a load, the second is a known result and shows "No quests available".
void QuestUI::DisplayTabContent(int tab) {
  if (tab < 0 || tab >= static_cast<int>(_questCardsContainers.size())) return;
  auto* cards = TabElement(tab, "cards-container");
  auto* scroll = TabElement(tab, "scroll-view");
  if (!cards || !scroll) return;
  auto cached = _cachedQuestsByTab.find(tab);
  if (cached == _cachedQuestsByTab.end()) {
    _questUIFactory->ShowStatusPanel(cards, "Loading...");
    StartCoroutine(LoadQuestsForTab(tab));
    return;
  }
  if (cached->second.empty()) {
    _questUIFactory->ShowStatusPanel(cards, "No quests available");
    cards->Clear();
    return;
  }
  _questUIFactory->HideStatusPanel(cards);
  _questUIFactory->DisplayQuestsInContainer(cards, cached->second, ClaimHandler(), _expandedStates);
}

engine::Task<void> QuestUI::LoadQuestsForTab(int tab) {
  auto* cards = TabElement(tab, "cards-container");
  auto* scroll = TabElement(tab, "scroll-view");
  auto* content = TabElement(tab, "content-container");
  if (!cards || !scroll) {
    Debug::LogError(fmt::format("Required UI elements not found for tab {0}", tab));
    co_return;
  }
  _questUIFactory->ShowStatusPanel(cards, "Loading...");
  StartFlashingAnimation(content);
  // A repeated request stops here, after renewing the panel and the pulse; the load already
  // running will end that pulse and draw the result.
  if (_tabLoading[tab]) {
    Debug::Log(fmt::format("Tab {0} is already loading, skipping duplicate request", tab));
    co_return;
  }
  _tabLoading[tab] = true;
  // The optional only tells whether data is there. The list that gets drawn comes from CacheTab,
  // which reads the manager again.
  std::optional<QuestList> quests = _questsManager->AllQuestsData();
  if (!quests) {
    co_await _questsManager->UpdateQuestsData();
    quests.reset();
    if (const auto& again = _questsManager->AllQuestsData()) quests.emplace(*again);
  }
  _tabLoading[tab] = false;
  StopFlashingAnimation();
  if (content) content->style().opacity = 1.0f;
  if (!quests) {
    _questUIFactory->ShowStatusPanel(cards, "Failed to load quests");
    co_return;
  }
  CacheTab(tab);
  // The user may have switched tabs during the wait. The list stays cached, and OnTabChanged draws
  // it when this tab is selected again.
  if (tab != SelectedTab()) co_return;
  const auto& list = _cachedQuestsByTab[tab];
  if (!list.empty()) {
    _questUIFactory->HideStatusPanel(cards);
    _questUIFactory->DisplayQuestsInContainer(cards, list, ClaimHandler(), _expandedStates);
  } else {
    _questUIFactory->ShowStatusPanel(cards, "No quests available");
    cards->Clear();
  }
}

// Filters the full list for the tab, then sorts what is left. When the manager has no data the old
// entry stays, so the last known cards remain available.
void QuestUI::CacheTab(int tab) {
  const auto& all = _questsManager->AllQuestsData();
  if (!all) return;
  _cachedQuestsByTab.erase(tab);
  _cachedQuestsByTab.emplace(tab, _questsManager->SortQuests(_questsManager->FilterQuestsForTab(*all, tab), tab));
}

void QuestUI::DisplayQuestsInContainer(VisualElement* cardsContainer, const std::optional<QuestList>& quests, bool replace) {
  if (!cardsContainer) return;
  if (quests && !quests->empty()) {
    _questUIFactory->HideStatusPanel(cardsContainer);
    if (replace) cardsContainer->Clear();
    _questUIFactory->DisplayQuestsInContainer(cardsContainer, *quests, ClaimHandler(), _expandedStates);
  } else {
    _questUIFactory->ShowStatusPanel(cardsContainer, "No quests available");
    if (replace) cardsContainer->Clear();
  }
}

void QuestUI::RefreshAllTabs() {
  if (!_questsManager || !_questsManager->AllQuestsData()) return;
  // Only the selected tab is redrawn; the others get a fresh cache that is drawn when they are
  // selected.
  for (int tab = 0; tab < static_cast<int>(_questCardsContainers.size()); ++tab) {
    CacheTab(tab);
    if (tab == SelectedTab()) DisplayTabContent(tab);
  }
}

void QuestUI::OnQuestsUpdated() {
  if (!_questsManager || !_questsManager->AllQuestsData()) return;
  for (int tab = 0; tab < static_cast<int>(options.size()); ++tab) CacheTab(tab);
  DisplayTabContent(SelectedTab());
}

void QuestUI::OnTabChanged(int tab) {
  try {
    // Moving the control without notification keeps this sync from coming back through
    // OnMainSegmentedControlValueChanged.
    if (_mainSegmentedControl && _mainSegmentedControl->selectedIndex() != tab) _mainSegmentedControl->SetValueWithoutNotify(tab);
    if (auto* scroll = dynamic_cast<ScrollView*>(TabElement(tab, "scroll-view"))) ScrollPosition::SetOffset(*scroll, 0);
    DisplayTabContent(tab);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Error handling tab change: ") + e.what());
  }
}

void QuestUI::OnMainSegmentedControlValueChanged(int tab) {
  if (!_tabs) return;
  // When the tab view already stands on this index there is no change of selection to wait for, so
  // the content is refreshed directly.
  if (_tabs->SelectedIndex() == tab)
    OnTabChanged(tab);
  else
    _tabs->SetSelectedIndex(tab);
}

ClaimCallback QuestUI::ClaimHandler() {
  engine::Ref<QuestUI> self(this);
  return [self](const GetCharacterQuestDto& quest, Button* button) {
    if (auto* s = self.Get(); s && s->isActiveAndEnabled()) s->StartCoroutine(s->Claim(quest, button));
  };
}

// The quest is taken by value because the coroutine outlives the caller's reference. On success
// the button stays disabled and the cards are rebuilt; on failure it is enabled again so the
// player can retry.
engine::Task<void> QuestUI::Claim(GetCharacterQuestDto quest, Button* button) {
  // The cards are rebuilt while the claim runs; the button is held so it outlives them.
  std::shared_ptr<VisualElement> held = button ? button->SharedFromThisOrNull() : nullptr;
  if (button) button->SetEnabled(false);
  auto result = co_await _questsManager->TryClaim(quest.Id.value_or(""));
  if (result.IsSuccess()) {
    if (button) button->setText("Claimed");
    RefreshAllTabs();
    DisplayTabContent(SelectedTab());
  } else if (button) {
    button->SetEnabled(true);
  }
}

void QuestUI::StartFlashingAnimation(VisualElement* element) {
  StopFlashingAnimation();
  if (!element || !isActiveAndEnabled()) return;
  element->style().opacity = 1.0f;
  _pulse = StartCoroutine(Pulse(element->SharedFromThisOrNull()));
}

// Loops until StopFlashingAnimation stops the coroutine; only a null element ends it by itself.
// Phase 0 fades from 1 to 0.5 and phase 1 back to 1, so 0.2 into phase 0 t is 0.5 and the opacity
// 0.75.
engine::Task<void> QuestUI::Pulse(std::shared_ptr<VisualElement> element) {
  constexpr float kHalf = 0.4f;
  while (element) {
    for (int phase = 0; phase < 2; ++phase) {
      float elapsed = 0;
      while (true) {
        // The clamp makes a phase finish exactly on its end value even when a long frame
        // overshoots kHalf.
        float t = std::clamp(elapsed / kHalf, 0.0f, 1.0f);
        element->style().opacity = phase == 0 ? 1.0f - 0.5f * t : 0.5f + 0.5f * t;
        if (t >= 1) break;
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
      }
    }
    co_await engine::NextFrame();
  }
}

void QuestUI::StopFlashingAnimation() {
  if (_pulse) StopCoroutine(*_pulse);
  _pulse.reset();
}

void QuestUI::OnDestroy() {
  // The handlers are removed while the pointers are still set; the lines after that drop them.
  if (_questsManager) _questsManager->OnQuestsDataUpdated.Remove(_questsUpdatedHandler);
  if (_mainSegmentedControl) _mainSegmentedControl->OnValueChanged.Remove(_segmentedHandler);
  if (_tabs) _tabs->OnTabChanged.Remove(_tabChangedHandler);
  if (_heightSchedule) _heightSchedule->Pause();
  _mainSegmentedControl = nullptr;
  _tabs.reset();
  StopFlashingAnimation();
}
