/*
 * Declares the view that turns notification events into visible toasts and panels. Each slot holds
 * reusable widgets plus the state of the toast now in it, and the private tasks move a slot from
 * free to active to fading and back. The queue, order delay and do-not-disturb flag are shared by
 * these tasks without a lock, so a task must check them again after each wait.
 */
#pragma once
// The one view of the toasts (three slots and a queue) and of the warning and error panels.

#include <array>
#include <deque>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "framework/notifications/Notification.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/ui/UIDocument.h"

namespace internal_notifications {

class NotificationUI : public engine::MonoBehaviour {
 public:
  static constexpr int MaxNotifications = 3;
  // Base time in seconds; DeployNotification stretches it by the order delay.
  static constexpr float NotificationDisplayTime = 5;
  static constexpr float FadeInDuration = 0.25f;
  static constexpr float FadeOutDuration = 0.25f;
  // Added per deployed toast and taken off when it is cleared. It acts both as seconds of waiting
  // and as a share of the display time, so one step adds 0.2 seconds of wait and 5 * 0.2 = 1
  // second on screen.
  static constexpr float OrderDelayIncrement = 0.2f;
  static const std::vector<std::string>& DoNotDisturbScenes();

  struct NotificationSlot {
    std::shared_ptr<engine::UIElements::Button> Container;
    std::shared_ptr<engine::UIElements::VisualElement> Icon;
    std::shared_ptr<engine::UIElements::Label> Content;
    std::function<void()> CallBack;
    // True from deployment until the fade-out has finished, so a fading toast still counts as
    // active.
    bool IsActive = false;
    // Cancels the pending removal timer; made anew at each deployment and dropped when the slot is
    // freed.
    std::shared_ptr<std::stop_source> RemovalCts;
    // A clear is running (fading out); a second one for the same toast is refused.
    bool Clearing = false;
    // Bumped at every deployment, so a late step of an older toast leaves the new one alone.
    int Generation = 0;
  };

  static NotificationUI* Instance();
  static engine::Event<>& OnAnyNotificationDeployed();
  static engine::Event<>& OnAllNotificationsRemoved();

  // Configured before the component is enabled.
  engine::Ref<engine::UIDocument> notificationDocument;
  engine::UIElements::StyleSheetPtr style;
  engine::Ref<engine::UIDocument> warningDocument;

  void DisplayNotification(NotificationPtr notification);
  void DisplayWarning(ErrorNotificationPtr notification);
  void DisplayError(ErrorNotificationPtr notification);
  void SetDoNotDisturb(bool value);

  // Builds an element and adds the given style classes in order; the caller shares ownership.
  template <class T>
  static std::shared_ptr<T> Create(std::initializer_list<const char*> classNames) {
    auto e = std::make_shared<T>();
    for (auto* c : classNames) e->AddToClassList(c);
    return e;
  }

  // Read access for tools and tests.
  const std::vector<NotificationSlot>& Slots() const { return _slots; }
  size_t QueueLength() const { return _notificationQueue.size(); }
  float OrderDelay() const { return _notificationOrderDelay; }
  bool DoNotDisturb() const { return _doNotDisturb; }
  engine::UIElements::VisualElement* ScrollView() const { return _scrollView.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  using Alive = std::shared_ptr<bool>;
  engine::Task<void> StartRoutine();
  engine::Task<void> Generate();
  engine::Task<void> DisplayNotificationAsync(NotificationPtr n, Alive alive);
  engine::Task<void> DeployNotification(NotificationPtr n, size_t slot, Alive alive);
  engine::Task<void> RemoveNotificationAfterDelayAsync(size_t slot, float delay, std::stop_token token, Alive alive);
  engine::Task<void> ClearSlot(size_t slot, Alive alive);
  engine::Task<void> SetDoNotDisturbAsync(bool value, Alive alive);
  void OnNotificationClicked(size_t slot);
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  int FreeSlot() const;
  int ActiveCount() const;
  engine::UIElements::VisualElement* WarningSafeArea();

  std::shared_ptr<engine::UIElements::VisualElement> _scrollView;
  // Empty until Generate has run, and then fixed in size, so an index held by a task or tap
  // handler stays valid.
  std::vector<NotificationSlot> _slots;
  // Toasts that found no free slot or arrived under do-not-disturb, oldest first.
  std::deque<NotificationPtr> _notificationQueue;
  float _notificationOrderDelay = 0;
  bool _doNotDisturb = false;
  bool _sceneHooked = false;
  // Tasks and tap handlers copy this pointer; OnDestroy sets the value to false, which tells them
  // not to touch the view any more.
  Alive _alive = std::make_shared<bool>(true);
};

}  // namespace internal_notifications
