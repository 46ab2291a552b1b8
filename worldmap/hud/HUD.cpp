/*
 * Wires the map's overlay buttons to the screens they open and to the events that change their
 * look. HUD subscribes in Awake and undoes it in OnDestroy, while HudUI does so on each enable and
 * disable. Element pointers are looked up by name and may be null, so the handlers check them
 * before use. Handlers on events that outlive these components must be removed with the same
 * object and method they were added with.
 */
#include "worldmap/hud/HUD.h"

#include "framework/notifications/NotificationUI.h"
#include "framework/services/BuildSettings.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "platform/ui/UIDocument.h"
#include "story/screens/WebLinks.h"

using namespace engine::UIElements;
using engine::Debug;
using OmbrelUI::BottomSheet;
using Sheet = BottomSheet::ESheetState;
using internal_notifications::NotificationUI;

namespace {
VisualElement* DocumentRoot(engine::Component& c) {
  auto* document = c.GetComponent<engine::UIDocument>();
  return document ? document->rootVisualElement() : nullptr;
}
}  // namespace

void HUD::Awake() {
  // These subscriptions come before the button check, so they exist even if Awake returns early;
  // their handlers cope with missing elements.
  QuestsManager::OnQuestCompleted().Add(engine::Action<OmbrelApi::GetCharacterQuestDto>(this, &HUD::OnQuestCompleted));
  QuestsManager::OnQuestClaimed().Add(engine::Action<OmbrelApi::GetCharacterQuestDto>(this, &HUD::OnQuestClaimed));
  QuestsManager::OnQuestNotify().Add(engine::Action<bool>(this, &HUD::OnQuestNotificationChange));

  if (auto* root = DocumentRoot(*this)) {
    _container = root->Q("top-right-container");
    _questNoty = root->Q("Quest-Notify");
    _pawNoty = root->Q("Paw-Notify");
    _pawAmount = root->Q<Label>("Paw-Amount");
    _questButton = root->Q<Button>("quests-button");
    _leaderboardButton = root->Q<Button>("Leaderboard-button");
  }
  OnQuestNotificationChange(false);
  OnPawNotificationChange(false);
  // Without the quest button the remaining wiring is skipped: the cats screen's events, both
  // clicks and the sheet state.
  if (!_questButton) {
    Debug::LogError("[HUD] The quest button \"quests-button\" was not found in the UI document");
    return;
  }
  if (auto* cats = _pawFriendsUI.Get()) {
    cats->PawAmountChanged.Add(engine::Action<int>(this, &HUD::OnPawAmountChanged));
    cats->NewCatUnlocked.Add(engine::Action<>(this, &HUD::OnNewCatUnlocked));
    // Remembered so that OnDestroy removes only handlers that were really added.
    _catsWired = true;
  }
  // The click handlers hold a Ref instead of a bare `this`, so a click that arrives after the HUD
  // is gone does nothing. The value returned by Add is the handle that OnDestroy needs to remove
  // the handler.
  engine::Ref<HUD> self(this);
  _questClick = _questButton->clicked.Add([self] {
    if (auto* s = self.Get()) s->OpenQuestScreen();
  });
  if (_leaderboardButton)
    _leaderboardClick = _leaderboardButton->clicked.Add([self] {
      if (auto* s = self.Get()) s->OpenPawFriendsScreen();
    });
  BottomSheet::OnSheetStateChanged().Add(engine::Action<Sheet>(this, &HUD::OnSheetStateChanged));
}

// The highlight is a single style class with no count behind it: two completed quests add it once,
// and the first claim removes it. It is separate from the dot, which OnQuestNotificationChange
// controls.
void HUD::OnQuestCompleted(OmbrelApi::GetCharacterQuestDto) {
  if (_questButton && !_questButton->ClassListContains("notification")) _questButton->AddToClassList("notification");
}

void HUD::OnQuestClaimed(OmbrelApi::GetCharacterQuestDto) {
  if (_questButton && _questButton->ClassListContains("notification")) _questButton->RemoveFromClassList("notification");
}

void HUD::OnQuestNotificationChange(bool show) {
  if (_questNoty) UIElementsUtilities::Display(*_questNoty, show);
}

void HUD::OnPawNotificationChange(bool show) {
  if (_pawNoty) UIElementsUtilities::Display(*_pawNoty, show);
}

void HUD::OnPawAmountChanged(int amount) {
  if (_pawAmount) _pawAmount->setText(std::to_string(amount));
}

// Opening the screen counts as having seen the news, so the dot is cleared, but the button's
// highlight stays until a claim. If no screen is assigned, the dot stays as well.
void HUD::OpenQuestScreen() {
  auto* screen = _questUI.Get();
  if (!screen) return;
  screen->ShowScreen();
  OnQuestNotificationChange(false);
}

void HUD::OpenPawFriendsScreen() {
  auto* screen = _pawFriendsUI.Get();
  if (!screen) return;
  screen->ShowScreen();
  OnPawNotificationChange(false);
}

void HUD::ShowUI() {
  if (_container) UIElementsUtilities::Display(*_container, true);
}
void HUD::HideUI() {
  if (_container) UIElementsUtilities::Display(*_container, false);
}

void HUD::OnSheetStateChanged(Sheet state) {
  if (!_container) return;
  // Any state other than CLOSED hides the buttons. This sets the visibility style directly, apart
  // from the Display calls in ShowUI and HideUI.
  _container->style().visibility = state == Sheet::CLOSED ? Visibility::Visible : Visibility::Hidden;
}

void HUD::OnDestroy() {
  if (_questButton) {
    _questButton->clicked.Remove(_questClick);
    // Nested under the quest button because Awake attaches the leaderboard click only once that
    // button has been found.
    if (_leaderboardButton) _leaderboardButton->clicked.Remove(_leaderboardClick);
  }
  // Each Action is rebuilt from the same object and method as in Awake, which is how Remove finds
  // the entry. Change both places together.
  QuestsManager::OnQuestCompleted().Remove(engine::Action<OmbrelApi::GetCharacterQuestDto>(this, &HUD::OnQuestCompleted));
  QuestsManager::OnQuestClaimed().Remove(engine::Action<OmbrelApi::GetCharacterQuestDto>(this, &HUD::OnQuestClaimed));
  QuestsManager::OnQuestNotify().Remove(engine::Action<bool>(this, &HUD::OnQuestNotificationChange));
  BottomSheet::OnSheetStateChanged().Remove(engine::Action<Sheet>(this, &HUD::OnSheetStateChanged));
  // The cats screen may have been destroyed first, in which case the Ref yields null and there is
  // nothing left to unhook.
  if (auto* cats = _pawFriendsUI.Get(); cats && _catsWired) {
    cats->PawAmountChanged.Remove(engine::Action<int>(this, &HUD::OnPawAmountChanged));
    cats->NewCatUnlocked.Remove(engine::Action<>(this, &HUD::OnNewCatUnlocked));
  }
}

std::string HudUI::FEEDBACK_URL() { return Ombrel::BuildSettings::Current().Link("feedback"); }

void HudUI::OpenFeedbackForm() { WebLinks::Open(FEEDBACK_URL()); }

// Does nothing until OnEnable has found the button.
void HudUI::SetButtonVisibility(bool visible) {
  if (_feedbackButton) UIElementsUtilities::Display(*_feedbackButton, visible);
}
void HudUI::ShowFeedbackButton() { SetButtonVisibility(true); }
void HudUI::HideFeedbackButton() { SetButtonVisibility(false); }

// Looks the button up on every enable, so a new button in the document gets its own click handler
// while a known one is not hooked twice. A missing button is logged, yet the sheet and
// notification events are still subscribed, as their handlers tolerate a null button.
void HudUI::OnEnable() {
  auto* root = DocumentRoot(*this);
  auto* button = root ? root->Q<Button>("FeedbackButton") : nullptr;
  if (!button) {
    Debug::LogError("[HudUI] The feedback button \"FeedbackButton\" was not found in the UI document");
  } else if (button != _feedbackButton || !_feedbackClick) {
    // The click handler is attached once per button, not once per enable.
    _feedbackButton = button;
    engine::Ref<HudUI> self(this);
    _feedbackClick = button->clicked.Add([self] {
      if (auto* s = self.Get()) s->OpenFeedbackForm();
    });
  }
  using H = void (HudUI::*)(Sheet);
  if (auto* sheet = _portalsUISheetController.Get()) {
    // The cast picks the overload that takes a sheet state, as these events pass one; the value
    // itself is ignored. The notification events below carry no argument and need the plain
    // overload.
    sheet->OnSheetExpanded.Add(engine::Action<Sheet>(this, static_cast<H>(&HudUI::HideFeedbackButton)));
    sheet->OnSheetPeeked.Add(engine::Action<Sheet>(this, static_cast<H>(&HudUI::ShowFeedbackButton)));
    sheet->OnSheetClosed.Add(engine::Action<Sheet>(this, static_cast<H>(&HudUI::ShowFeedbackButton)));
    // OnDisable unhooks from this stored sheet, so the right one is released even if
    // _portalsUISheetController is reassigned in the meantime.
    _subscribedSheet = sheet;
  }
  using P = void (HudUI::*)();
  NotificationUI::OnAnyNotificationDeployed().Add(engine::Action<>(this, static_cast<P>(&HudUI::HideFeedbackButton)));
  NotificationUI::OnAllNotificationsRemoved().Add(engine::Action<>(this, static_cast<P>(&HudUI::ShowFeedbackButton)));
}

void HudUI::OnDisable() {
  using H = void (HudUI::*)(Sheet);
  if (auto* sheet = _subscribedSheet.Get()) {
    sheet->OnSheetExpanded.Remove(engine::Action<Sheet>(this, static_cast<H>(&HudUI::HideFeedbackButton)));
    sheet->OnSheetPeeked.Remove(engine::Action<Sheet>(this, static_cast<H>(&HudUI::ShowFeedbackButton)));
    sheet->OnSheetClosed.Remove(engine::Action<Sheet>(this, static_cast<H>(&HudUI::ShowFeedbackButton)));
  }
  // Cleared so that a further disable without an enable does not touch the sheet again.
  _subscribedSheet.Reset();
  using P = void (HudUI::*)();
  NotificationUI::OnAnyNotificationDeployed().Remove(engine::Action<>(this, static_cast<P>(&HudUI::HideFeedbackButton)));
  NotificationUI::OnAllNotificationsRemoved().Remove(engine::Action<>(this, static_cast<P>(&HudUI::ShowFeedbackButton)));
}
