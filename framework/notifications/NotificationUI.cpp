/*
 * Puts toasts on screen in a fixed set of reusable slots and fills the warning and error panels. A
 * toast arrives through DisplayNotification, waits the shared order delay, then goes to a free
 * slot through DeployNotification or into the queue. ClearSlot fades a toast out, whether its
 * timer ran out, it was tapped or do-not-disturb began, and then gives the slot to the next queued
 * toast. Steps run as unawaited tasks that interleave at each wait, so after a wait they check the
 * shared alive flag before touching members, and re-read slot state instead of relying on what
 * they saw earlier.
 */
#include "framework/notifications/NotificationUI.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/ui/DeviceLinks.h"

using namespace engine::UIElements;

namespace internal_notifications {

namespace {
NotificationUI*& InstanceSlot() {
  static NotificationUI* instance = nullptr;
  return instance;
}
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
// Reports a failure of a step nobody awaits, as the engine does for forgotten tasks.
void Run(engine::Task<void> task) { task.Forget(); }
}  // namespace

const std::vector<std::string>& NotificationUI::DoNotDisturbScenes() {
  static const std::vector<std::string> scenes = {"Auth_Scene", "scn_Battle", "Avatar_Selector", "IntroComic_Scene", "scn_battle_Tutorial"};
  return scenes;
}

NotificationUI* NotificationUI::Instance() { return InstanceSlot(); }
engine::Event<>& NotificationUI::OnAnyNotificationDeployed() {
  static engine::Event<> e;
  return e;
}
engine::Event<>& NotificationUI::OnAllNotificationsRemoved() {
  static engine::Event<> e;
  return e;
}

// The first view to wake claims the instance and survives scene changes. A later one destroys its
// own object, and the instance checks in OnEnable and Start keep it from subscribing or building
// slots meanwhile.
void NotificationUI::Awake() {
  if (InstanceSlot() && InstanceSlot() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  InstanceSlot() = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void NotificationUI::OnEnable() {
  if (InstanceSlot() != this) return;
  NotificationManager::OnDisplayNotification() += engine::Action<NotificationPtr>(this, &NotificationUI::DisplayNotification);
  NotificationManager::OnDisplayWarning() += engine::Action<ErrorNotificationPtr>(this, &NotificationUI::DisplayWarning);
  NotificationManager::OnDisplayError() += engine::Action<ErrorNotificationPtr>(this, &NotificationUI::DisplayError);
}

void NotificationUI::OnDisable() {
  NotificationManager::OnDisplayNotification() -= engine::Action<NotificationPtr>(this, &NotificationUI::DisplayNotification);
  NotificationManager::OnDisplayWarning() -= engine::Action<ErrorNotificationPtr>(this, &NotificationUI::DisplayWarning);
  NotificationManager::OnDisplayError() -= engine::Action<ErrorNotificationPtr>(this, &NotificationUI::DisplayError);
}

void NotificationUI::Start() {
  if (InstanceSlot() == this) StartCoroutine(StartRoutine());
}

// Clearing the shared flag comes first: pending tasks and tap handlers hold their own copy of the
// pointer, so they can still read it once this object is gone. A duplicate view leaves the
// instance pointer alone, since it belongs to another.
void NotificationUI::OnDestroy() {
  *_alive = false;
  if (_sceneHooked) engine::SceneManager::sceneLoaded() -= engine::Action<engine::Scene, engine::LoadSceneMode>(this, &NotificationUI::OnSceneLoaded);
  if (InstanceSlot() == this) InstanceSlot() = nullptr;
}

engine::Task<void> NotificationUI::StartRoutine() {
  if (notificationDocument && style) co_await Generate();
  // Hooked after Generate because SetDoNotDisturbAsync returns at once while there are no slots.
  engine::SceneManager::sceneLoaded() += engine::Action<engine::Scene, engine::LoadSceneMode>(this, &NotificationUI::OnSceneLoaded);
  _sceneHooked = true;
}

engine::Task<void> NotificationUI::Generate() {
  co_await engine::NextFrame();
  // Without this element the slots stay empty, FreeSlot returns -1, and incoming toasts collect in
  // the queue.
  VisualElement* safeArea = notificationDocument->rootVisualElement()->Q("SafeArea");
  if (!safeArea) {
    engine::Debug::LogWarning("SafeArea element not found.");
    co_return;
  }
  safeArea->Clear();
  safeArea->AddStyleSheet(style);
  _scrollView = Create<VisualElement>({"scrollview"});
  _scrollView->pickingMode = PickingMode::Ignore;
  safeArea->Add(_scrollView);
  _slots.resize(MaxNotifications);
  // The tap handler captures the index, not the toast, so one handler per button serves each toast
  // that later uses the slot.
  for (size_t i = 0; i < _slots.size(); ++i) {
    auto& s = _slots[i];
    s.Container = Create<Button>({"notification-container", "with-image"});
    s.Icon = Create<VisualElement>({"notification-image"});
    s.Content = Create<Label>({"notification-content"});
    s.IsActive = false;
    s.CallBack = [] {};
    // The document may outlive this view; a late tap then reaches nothing.
    s.Container->clicked += [this, i, alive = _alive] {
      if (*alive) OnNotificationClicked(i);
    };
    s.Container->style().marginBottom = Length::Percent(2);
    s.Container->Add(s.Icon);
    s.Container->Add(s.Content);
    UIElementsUtilities::Display(*s.Container, false);
    _scrollView->Add(s.Container);
  }
}

int NotificationUI::FreeSlot() const {
  for (size_t i = 0; i < _slots.size(); ++i)
    if (!_slots[i].IsActive) return static_cast<int>(i);
  return -1;
}

int NotificationUI::ActiveCount() const {
  return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](auto& s) { return s.IsActive; }));
}

void NotificationUI::DisplayNotification(NotificationPtr notification) {
  if (!notification) return;
  Run(DisplayNotificationAsync(std::move(notification), _alive));
}

// Waits before looking for a slot, because slots and do-not-disturb can change during the wait.
// With two toasts up the order delay is 0.4, so a third waits 0.4 seconds.
engine::Task<void> NotificationUI::DisplayNotificationAsync(NotificationPtr n, Alive alive) {
  co_await engine::WaitSeconds(_notificationOrderDelay);
  if (!*alive) co_return;
  int slot = FreeSlot();
  if (_doNotDisturb || slot < 0) {
    _notificationQueue.push_back(std::move(n));
    co_return;
  }
  Run(DeployNotification(std::move(n), static_cast<size_t>(slot), alive));
}

// Resets what the slot's previous toast left behind, shows the new one and starts its removal
// timer. IsActive is set before the first wait, so FreeSlot won't offer this slot to another toast
// in the meantime.
engine::Task<void> NotificationUI::DeployNotification(NotificationPtr n, size_t index, Alive alive) {
  auto& slot = _slots[index];
  _notificationOrderDelay += OrderDelayIncrement;
  // A stop request can't be withdrawn, so each deployment needs its own source; a reused one could
  // cancel the new timer immediately.
  slot.RemovalCts = std::make_shared<std::stop_source>();
  // The order delay was raised just above, so it already counts this toast: a lone one stays 5 *
  // (1 + 0.2) = 6 seconds, a second 7, a third 8.
  float delay = std::max(0.0f, NotificationDisplayTime * (1 + _notificationOrderDelay));
  slot.Content->setText(n->Message());
  if (n->Icon && n->Icon->texture) {
    slot.Icon->style().backgroundImage = n->Icon->texture;
    slot.Container->AddToClassList("with-image");
  } else {
    slot.Container->RemoveFromClassList("with-image");
    slot.Icon->style().backgroundImage = TexturePtr{};
  }
  engine::Event<> presses = n->ButtonPress;  // the list as it is now
  slot.CallBack = [presses] { presses.Invoke(); };
  slot.IsActive = true;
  slot.Clearing = false;
  int generation = ++slot.Generation;
  // ClearSlot takes the container out of the scroll view, so a reused slot has to put it back.
  _scrollView->Add(slot.Container);
  UIElementsUtilities::Display(*slot.Container, true);
  slot.Container->RemoveFromClassList("move-up");
  slot.Container->AddToClassList("fade-in");
  // Started before the fade-in wait, so the display time includes the fade-in.
  Run(RemoveNotificationAfterDelayAsync(index, delay, slot.RemovalCts->get_token(), alive));
  co_await engine::WaitSeconds(FadeInDuration);
  if (!*alive) co_return;
  auto& now = _slots[index];
  if (now.Generation != generation || now.Clearing) co_return;  // tapped or replaced meanwhile
  now.Container->RemoveFromClassList("fade-out");
  // Raised once the fade-in is over, and only if this toast is then the sole active one.
  if (ActiveCount() == 1) OnAnyNotificationDeployed().Invoke();
}

engine::Task<void> NotificationUI::RemoveNotificationAfterDelayAsync(size_t index, float delay, std::stop_token token, Alive alive) {
  try {
    co_await engine::WaitSeconds(delay, token);
  } catch (const engine::OperationCanceledException&) {
    // Whoever requested the stop clears the slot itself, so the timer has nothing left to do.
    co_return;
  }
  if (!*alive) co_return;
  Run(ClearSlot(index, alive));
}

// Fades the toast out, frees the slot, then refills it from the queue or lets the remaining toasts
// move up. The early exit at the top makes a second call for the same toast harmless, so the order
// delay drops once per toast.
engine::Task<void> NotificationUI::ClearSlot(size_t index, Alive alive) {
  {
    auto& slot = _slots[index];
    if (slot.Clearing || !slot.IsActive) co_return;  // already fading out, or already free
    slot.Clearing = true;
    slot.Container->AddToClassList("fade-out");
  }
  // IsActive stays true during the fade, which keeps the slot from being handed out while the old
  // toast is still visible.
  co_await engine::WaitSeconds(FadeOutDuration);
  if (!*alive) co_return;
  auto& slot = _slots[index];
  slot.IsActive = false;
  slot.Clearing = false;
  UIElementsUtilities::Display(*slot.Container, false);
  if (slot.Container->parent() == _scrollView.get()) _scrollView->Remove(slot.Container.get());
  slot.CallBack = nullptr;
  slot.RemovalCts.reset();
  // Undoes the increment made at deployment, for example from 0.6 to 0.4 when one of three toasts
  // leaves. The clamp keeps rounding from making a wait negative.
  _notificationOrderDelay = std::max(0.0f, _notificationOrderDelay - OrderDelayIncrement);
  // Under do-not-disturb the queue is kept for later, and neither the move-up step nor the
  // all-removed event runs.
  if (_doNotDisturb) co_return;
  if (!_notificationQueue.empty()) {
    co_await engine::WaitSeconds(_notificationOrderDelay);
    if (!*alive) co_return;
    // The wait may have changed everything: only deploy into a slot still free, from a queue
    // still holding a toast, outside do-not-disturb.
    if (_doNotDisturb) co_return;
    if (!_slots[index].IsActive && !_notificationQueue.empty()) {
      auto next = _notificationQueue.front();
      _notificationQueue.pop_front();
      Run(DeployNotification(std::move(next), index, alive));
      co_return;
    }
  }
  for (auto& s : _slots)
    if (s.IsActive) s.Container->AddToClassList("move-up");
  if (ActiveCount() == 0) OnAllNotificationsRemoved().Invoke();
}

void NotificationUI::OnNotificationClicked(size_t index) {
  auto& slot = _slots[index];
  if (!slot.IsActive || slot.Clearing) return;
  // Stops the timer before the callback runs, so it can't start a clear of its own while the tap
  // is being handled.
  if (slot.RemovalCts) slot.RemovalCts->request_stop();
  if (slot.CallBack) {
    // A copy keeps the function alive if the callback causes the slot's own one to be replaced or
    // reset.
    auto cb = slot.CallBack;
    cb();
  }
  Run(ClearSlot(index, _alive));
}

void NotificationUI::SetDoNotDisturb(bool value) { Run(SetDoNotDisturbAsync(value, _alive)); }

// Turning it on cancels the timers and fades out the active toasts, while queued ones stay.
// Turning it off feeds the queue into free slots until either runs out. With five queued and three
// slots free, three are deployed here and the other two follow as ClearSlot frees slots.
engine::Task<void> NotificationUI::SetDoNotDisturbAsync(bool value, Alive alive) {
  if (_slots.empty()) co_return;
  _doNotDisturb = value;
  if (value) {
    for (size_t i = 0; i < _slots.size(); ++i) {
      if (!_slots[i].IsActive) continue;
      if (_slots[i].RemovalCts) _slots[i].RemovalCts->request_stop();
      Run(ClearSlot(i, alive));
    }
    co_return;
  }
  while (true) {
    co_await engine::WaitSeconds(_notificationOrderDelay);
    // Do-not-disturb may have been switched on again during the wait; the queue must then stay
    // untouched.
    if (!*alive || _doNotDisturb) co_return;
    int free = FreeSlot();
    if (free < 0 || _notificationQueue.empty()) co_return;
    auto next = _notificationQueue.front();
    _notificationQueue.pop_front();
    Run(DeployNotification(std::move(next), static_cast<size_t>(free), alive));
  }
}

void NotificationUI::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  std::string name = scene.name();
  // The whole name must match, ignoring letter case: "SCN_BATTLE" counts, "scn_battle_2" does not.
  bool dnd = std::any_of(DoNotDisturbScenes().begin(), DoNotDisturbScenes().end(), [&](auto& s) { return EqualsIgnoreCase(s, name); });
  engine::Debug::Log(fmt::format("Scene Loaded {} Do not Disturb set to {}", name, dnd ? "True" : "False"));
  SetDoNotDisturb(dnd);
}

VisualElement* NotificationUI::WarningSafeArea() {
  if (!warningDocument) return nullptr;
  return warningDocument->rootVisualElement()->Q("SafeArea");
}

void NotificationUI::DisplayWarning(ErrorNotificationPtr n) {
  auto* safe = WarningSafeArea();
  auto* warning = safe ? safe->Q("WarningContainer") : nullptr;
  auto* error = safe ? safe->Q("ErrorContainer") : nullptr;
  // Searched inside its own container because both panels use the names "ErrorMsg" and "OkBTN".
  auto* message = warning ? warning->Q<Label>("ErrorMsg") : nullptr;
  auto* ok = warning ? warning->Q<Button>("OkBTN") : nullptr;
  if (!n || !message || !ok) {
    engine::Debug::LogWarning("Warning panel elements not found.");
    return;
  }
  UIElementsUtilities::Display(*warning, true);
  if (error) UIElementsUtilities::Display(*error, false);
  message->setText(n->Message);
  // Each display owns the buttons: the previous notification's actions go.
  ok->clicked.Clear();
  // Capturing the record keeps it alive until the handler is replaced, so its action is still
  // there when the button is pressed.
  ok->clicked += [n, warning] {
    if (n->OkButton) n->OkButton();
    UIElementsUtilities::Display(*warning, false);
  };
}

// Works like DisplayWarning, with the two panels' roles swapped, and adds a copy button for the
// debug text. The send button is optional and gets hidden; the other controls must exist or
// nothing is shown.
void NotificationUI::DisplayError(ErrorNotificationPtr n) {
  auto* safe = WarningSafeArea();
  auto* error = safe ? safe->Q("ErrorContainer") : nullptr;
  auto* warning = safe ? safe->Q("WarningContainer") : nullptr;
  auto* message = error ? error->Q<Label>("ErrorMsg") : nullptr;
  auto* status = error ? error->Q<Label>("StatusMsg") : nullptr;
  auto* copy = error ? error->Q<Button>("CopyBTN") : nullptr;
  auto* send = error ? error->Q<Button>("SendBTN") : nullptr;
  auto* ok = error ? error->Q<Button>("OkBTN") : nullptr;
  if (!n || !message || !status || !copy || !ok) {
    engine::Debug::LogWarning("Error panel elements not found.");
    return;
  }
  UIElementsUtilities::Display(*error, true);
  if (warning) UIElementsUtilities::Display(*warning, false);
  message->setText(n->Message);
  // Removes the "copied" text an earlier error may have left.
  status->setText("");
  copy->clicked.Clear();
  copy->clicked += [n, status] {
    engine::Device::SetSystemCopyBuffer(n->DebugError);
    status->setText("Log copied to clipboard");
  };
  if (send) UIElementsUtilities::Display(*send, false);
  ok->clicked.Clear();
  ok->clicked += [n, error] {
    if (n->OkButton) n->OkButton();
    UIElementsUtilities::Display(*error, false);
  };
}

}  // namespace internal_notifications
