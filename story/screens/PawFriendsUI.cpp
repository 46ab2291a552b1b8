/*
 * Builds the cat cards from the shared cat configurations and keeps the cards and the icon row in
 * step with the cats' lock state. Start looks up the document's elements and subscribes to a cat's
 * OnUnlock once for its card and once for its icon, so a later ChangeLockState updates both
 * without a rebuild. An unlock also moves _currentScrollIndex, which ShowScreen takes as its
 * scroll target. Showing and hiding only toggle the "visible" class. Null entries in
 * pawFriendsInfoSos are skipped, while the other cats keep their position in that vector as their
 * index.
 */
#include "story/screens/PawFriendsUI.h"

#include "story/partner/MOCK_VelmoraObserver.h"

#include <fmt/format.h>

#include "framework/analytics/Analytics.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "story/screens/ScrollPosition.h"
#include "story/screens/WebLinks.h"

using namespace engine::UIElements;
using engine::Debug;
using Ombrel::Analytics::Analytics;
using Ombrel::Analytics::Models::EventData;

void PawFriendsUI::Start() {
  // The subscription comes before the document check, so PawAmountChanged is still raised when the
  // UIDocument is missing; SetPawAmount tolerates a null label. The action is stored because
  // OnDestroy needs it again to unsubscribe.
  if (auto* observer = _observer.Get()) {
    _pawHandler = engine::Action<int>(this, &PawFriendsUI::SetPawAmount);
    observer->OnPawPointsChanged.Add(_pawHandler);
  }
  _uiDocument = GetComponent<engine::UIDocument>();
  VisualElement* top = _uiDocument ? _uiDocument->rootVisualElement() : nullptr;
  if (!top) {
    Debug::LogError("[PawFriendsUI] The UIDocument component is missing");
    return;
  }
  _root = top->Q("SafeArea");
  _overlay = top->Q("overlay");
  if (_root) {
    _screenView = _root->Q("screen-view");
    _closeButton = _root->Q<Button>("ButtonRounded");
    _pawAmount = _root->Q<Label>("Paw-Amount");
    scrollView = _root->Q<engine::UIElements::ScrollView>("scroll-content");
    _iconTab = _root->Q("Icon-tab");
  }
  if (_closeButton) {
    engine::Ref<PawFriendsUI> self(this);
    _closeButton->clicked.Add([self] {
      if (auto* s = self.Get()) s->HideScreen();
    });
  }

  // Children already in the scroll view would otherwise stand ahead of the built cards.
  if (scrollView) scrollView->Clear();
  _scrollIndex.clear();
  for (int i = 0; i < static_cast<int>(pawFriendsInfoSos.size()); ++i) {
    if (!HasCat(i)) continue;
    auto card = BuildCard(i);
    _scrollIndex[i] = card;
    if (scrollView) scrollView->Add(card);
  }
  if (_screenView) {
    auto spacer = std::make_shared<VisualElement>();
    spacer->name = "bottom-spacer";
    spacer->style().height = Length(200);
    // The minimum equals the height, so a layout short of room cannot squeeze the spacer below
    // 200.
    spacer->style().minHeight = Length(200);
    spacer->style().maxWidth = Length(200);
    spacer->style().width = Length::Percent(100);
    spacer->style().backgroundColor = Color::clear();
    _screenView->Add(spacer);
  }
  for (int i = 0; i < static_cast<int>(pawFriendsInfoSos.size()); ++i) {
    if (!HasCat(i)) continue;
    // More cats than icons: a cat without an icon has nothing to mirror.
    VisualElement* icon = _iconTab ? _iconTab->Q(fmt::format("icon-{0}", i)) : nullptr;
    auto& cat = *pawFriendsInfoSos[static_cast<std::size_t>(i)];
    SetIconLock(icon, cat.IsLocked);
    if (!icon) continue;
    // The cat is shared and may outlive the icon, so the handler holds a weak pointer and does
    // nothing once the icon is gone.
    std::weak_ptr<VisualElement> weakIcon = icon->SharedFromThisOrNull();
    // Icon handlers take odd keys and card handlers even ones: cat 3 uses 7 here and 6 in
    // BuildCard, so the two stay distinct under the same owner.
    cat.OnUnlock.Add(engine::Action<bool>::Keyed(this, 2 * static_cast<std::uint64_t>(i) + 1, [weakIcon](bool locked) {
      if (auto e = weakIcon.lock()) SetIconLock(e.get(), locked);
    }));
  }
  HideScreen();
}

void PawFriendsUI::SetIconLock(VisualElement* icon, bool locked) {
  if (!icon) return;
  icon->RemoveFromClassList(locked ? UNLOCK_ICON : LOCK_ICON);
  icon->AddToClassList(locked ? LOCK_ICON : UNLOCK_ICON);
}

ElementPtr PawFriendsUI::BuildCard(int index) {
  auto& cat = *pawFriendsInfoSos[static_cast<std::size_t>(index)];
  // Without a template the card is an empty element; the lookups below then find nothing and are
  // skipped, but the card still counts as a scroll target.
  ElementPtr card = catCardTemplate ? ElementPtr(catCardTemplate->CloneTree()) : std::make_shared<VisualElement>();
  auto setText = [&](const char* name, const std::string& text) {
    if (auto* label = card->Q<Label>(name)) label->setText(text);
  };
  setText("Locked-Name", cat.Name);
  setText("Cat-Name", cat.Name);
  setText("Cat-Description", cat.Description);
  if (auto* icon = card->Q("Cat-Icon")) icon->style().backgroundImage = cat.Icon;
  if (auto* image = card->Q("Cat-Image")) image->style().backgroundImage = cat.Image;
  for (int c = 0; c < 4; ++c)
    if (auto* chip = card->Q("Chip-" + std::to_string(c)))
      if (auto* label = chip->Q<Label>("Label")) label->setText(cat.Chips[static_cast<std::size_t>(c)]);
  // The card must be registered before ApplyLockState, which finds it through _scrollIndex and
  // returns silently when it is absent.
  _scrollIndex[index] = card;
  ApplyLockState(index, cat.IsLocked);
  // The event carries the locked flag, so false means the cat was just unlocked. The handler uses
  // a raw this and relies on OnDestroy clearing OnUnlock.
  cat.OnUnlock.Add(engine::Action<bool>::Keyed(this, 2 * static_cast<std::uint64_t>(index), [this, index](bool locked) {
    ApplyLockState(index, locked);
    if (!locked) {
      NewCatUnlocked.Invoke();
      _currentScrollIndex = index;
    }
  }));
  if (auto* link = card->Q<Button>("Link")) link->clicked.Add([this, index] { OnLinkClicked(index); });
  return card;
}

void PawFriendsUI::ApplyLockState(int index, bool locked) {
  auto it = _scrollIndex.find(index);
  if (it == _scrollIndex.end()) return;
  auto* container = it->second->Q("Container");
  if (!container) return;
  container->RemoveFromClassList(locked ? UNLOCK_CONTAINER : LOCK_CONTAINER);
  container->AddToClassList(locked ? LOCK_CONTAINER : UNLOCK_CONTAINER);
  if (auto* lockContainer = container->Q("LockContainer")) UIElementsUtilities::Display(*lockContainer, locked);
  if (auto* unlockContainer = container->Q("UnlockContainer")) UIElementsUtilities::Display(*unlockContainer, !locked);
}

void PawFriendsUI::OnLinkClicked(int index) {
  if (!HasCat(index)) return;
  const auto& cat = *pawFriendsInfoSos[static_cast<std::size_t>(index)];
  if (cat.Url.empty()) return;
  if (auto analytics = Analytics::Instance()) analytics->LogEvent("Cat_Card_Clicked", EventData{{"Cat_Name", cat.Name}});
  WebLinks::Open(cat.Url);
}

void PawFriendsUI::ShowScreen() {
  if (_overlay) _overlay->AddToClassList("visible");
  if (_screenView) _screenView->AddToClassList("visible");
  // The target is index 0 until an unlock or SetScrollIndex changes it.
  ScrollToCard(_currentScrollIndex, 0);
  if (!HasCat(_currentScrollIndex)) {
    // No cat under the index: no name to report.
    Debug::LogWarning(fmt::format("[PawFriendsUI] No cat at index {0}; the opening is not reported", _currentScrollIndex));
    return;
  }
  if (auto analytics = Analytics::Instance())
    analytics->LogEvent("Paw_Friends_Screen_Opened",
                        EventData{{"Cat_Index", _currentScrollIndex},
                                  {"Cat_Name", pawFriendsInfoSos[static_cast<std::size_t>(_currentScrollIndex)]->Name}});
}

void PawFriendsUI::HideScreen() {
  if (_overlay) _overlay->RemoveFromClassList("visible");
  if (_screenView) _screenView->RemoveFromClassList("visible");
}

void PawFriendsUI::ScrollToCard(int index, float desiredTopOffset) {
  auto it = _scrollIndex.find(index);
  if (!scrollView || it == _scrollIndex.end()) {
    Debug::LogWarning(fmt::format("ScrollView es null o índice {0} no encontrado en _scrollIndex", index));
    return;
  }
  // A larger desiredTopOffset leaves more room above the card: a card at 640 with an offset of 40
  // scrolls to 600.
  ScrollPosition::SetOffset(*scrollView, ScrollPosition::TopInContent(*scrollView, *it->second) - desiredTopOffset);
}

void PawFriendsUI::SetPawAmount(int amount) {
  if (_pawAmount) _pawAmount->setText(std::to_string(amount));
  PawAmountChanged.Invoke(amount);
}

VisualElement* PawFriendsUI::Card(int index) const {
  auto it = _scrollIndex.find(index);
  return it == _scrollIndex.end() ? nullptr : it->second.get();
}

void PawFriendsUI::OnDestroy() {
  if (auto* observer = _observer.Get()) observer->OnPawPointsChanged.Remove(_pawHandler);
  for (auto& cat : pawFriendsInfoSos) {
    if (!cat) continue;
    // Clearing first keeps the relock below from running the card handlers, which would otherwise
    // work on this screen while it is being torn down.
    cat->OnUnlock.Clear();
    cat->OnUnlock.Add([](bool) {});
    cat->ChangeLockState(true);
  }
}
