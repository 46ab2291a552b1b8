#pragma once
// Initializer groups: start every member at once, wait for all of them with a time-out,
// then raise OnNotify. What starts a group is up to the concrete class: its creation,
// its first frame, or another group's notification.

#include <optional>
#include <stop_token>
#include <vector>

#include "framework/initializer/MonoInitializer.h"
#include "framework/observer/Notifier.h"
#include "platform/Event.h"

namespace Initializer {

class InitializerGroup : public engine::MonoBehaviour {
 public:
  // Authored: the members in start order, and the time-out in whole seconds.
  std::vector<engine::Ref<MonoInitializer<>>> _monoInitializers;
  int _initializationTimeoutSeconds = 10;

  // Raised when the group has finished, after a normal finish or a time-out alike.
  engine::Event<>& OnNotify() { return _onNotify; }

  // Runs the group once.
  engine::Task<> OnInitialize();

 protected:
  InitializerGroup() = default;
  // Starts the members and waits; false after a time-out (logged as
  // "Timeout de inicialización alcanzado.").
  engine::Task<bool> InitializeAll();

 private:
  bool AllInitialized() const;
  engine::Event<> _onNotify;
};

class InitializeGroupOnAwake : public InitializerGroup {
 protected:
  void Awake() override;
};

class InitializeGroupOnStart : public InitializerGroup {
 protected:
  void Start() override;
};

// Starts each time _mainGroup notifies; it subscribes on its own creation. Once this
// component is destroyed its subscription does nothing.
class InitializeOnNotify : public InitializerGroup {
 public:
  engine::Ref<InitializerGroup> _mainGroup;  // authored

 protected:
  void Awake() override;

 private:
  void OnMainGroupNotified();
};

// An initializer that is itself a group of initializers and notifies when they are
// ready. Destroying it stops its start: it then neither notifies nor becomes initialised.
class CustomInitializer : public MonoInitializer<>, public Observer::INotifier {
 public:
  std::vector<engine::Ref<MonoInitializer<>>> _monoInitializers;  // authored
  int _initializationTimeoutSeconds = 10;  // authored; not read: the nested wait has no time-out

  engine::Event<>& OnNotify() override { return _onNotify; }

 protected:
  engine::Task<> OnInitializeAsync() override;
  void OnDestroy() override;

 private:
  engine::Task<bool> InitializeAll(std::stop_token token);
  bool AllInitialized() const;
  engine::Event<> _onNotify;
  std::optional<std::stop_source> _cts;
};

}  // namespace Initializer
