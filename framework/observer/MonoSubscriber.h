#pragma once
// A scene component that remembers the handlers subscribed through it, so that it can
// take them all back (on Dispose, and when it is destroyed).

#include <vector>

#include "framework/observer/Notifier.h"

namespace Observer {

template <class DataType>
class MonoSubscriber : public engine::MonoBehaviour, public ISubscriberWithData<DataType> {
 public:
  engine::Event<DataType>& OnReceiveData() override { return _onReceiveData; }

  // Adds the handler and remembers it; an empty handler is ignored. The same handler
  // given twice is added and remembered twice.
  void OnSubscribe(engine::Action<DataType> actionToSubscribe) {
    if (!actionToSubscribe) return;
    OnReceiveData().Add(actionToSubscribe);
    _subscribedActions.push_back(std::move(actionToSubscribe));
  }

  // Takes back every remembered handler; handlers others added directly stay.
  void Dispose() {
    UnsubscribeAll();
    _disposed = true;
  }

  ~MonoSubscriber() override {
    if (!_disposed) {
      // Non-virtual on purpose: the derived parts are gone by now.
      for (const auto& a : _subscribedActions) _onReceiveData.Remove(a);
      _subscribedActions.clear();
    }
  }

 protected:
  MonoSubscriber() = default;
  void OnDestroy() override { Dispose(); }

 private:
  void UnsubscribeAll() {
    for (const auto& a : _subscribedActions) OnReceiveData().Remove(a);
    _subscribedActions.clear();
  }

  std::vector<engine::Action<DataType>> _subscribedActions;
  engine::Event<DataType> _onReceiveData;
  bool _disposed = false;
};

}  // namespace Observer
