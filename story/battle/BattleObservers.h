#pragma once
// Battle building blocks placed in scenes as module initializers: a value holder that tells
// its subscriber every value it is given, and the initializer that produces one and lets
// scene events feed it.

#include <cstdint>
#include <memory>

#include "framework/initializer/MonoInitializer.h"
#include "framework/observer/Notifier.h"

namespace Battle::Observers {

template <class T>
class VariableHandler : public Observer::ISubscriberWithData<T> {
 public:
  engine::Event<T>& OnReceiveData() override { return _onReceiveData; }

  void SetValue(T value) {
    _dataType = value;
    Notify();
  }
  // Tells the subscriber the stored value again; the value stays.
  void Reset() { Notify(); }
  const T& Value() const { return _dataType; }

 private:
  void Notify() {
    if (!_onReceiveData.IsSet()) return;
    auto snapshot = _onReceiveData;  // a handler may change the list
    snapshot.Invoke(_dataType);
  }
  T _dataType{};
  engine::Event<T> _onReceiveData;
};

template <class T>
class ObserverInitializer : public Initializer::MonoInitializer<std::shared_ptr<Observer::ISubscriberWithData<T>>> {
 public:
  void OnReceiveValue(T value) {
    if (_variableHandler) _variableHandler->SetValue(value);
  }
  void Restart() {
    if (_variableHandler) _variableHandler->Reset();
  }
  VariableHandler<T>* Handler() const { return _variableHandler.get(); }

  // Each call replaces the kept handler.
  std::shared_ptr<Observer::ISubscriberWithData<T>> GetModule() override {
    _variableHandler = std::make_shared<VariableHandler<T>>();
    return _variableHandler;
  }

 private:
  std::shared_ptr<VariableHandler<T>> _variableHandler;
};

// Spelled so.
class BoolObserverInitialier : public ObserverInitializer<bool> {};
class IntObserverInitializer : public ObserverInitializer<std::int32_t> {};
class LongObserverInitializer : public ObserverInitializer<std::int64_t> {};

}  // namespace Battle::Observers
