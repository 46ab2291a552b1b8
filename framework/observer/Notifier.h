#pragma once
// Small interfaces by which one object tells others that something happened or hands
// them a value. Callback lists are engine::Event values reached through a reference
// accessor: subscribers add and remove their handlers on it.

#include <string>

#include "platform/Event.h"
#include "platform/GameObject.h"

namespace Observer {

class INotification {
 public:
  virtual ~INotification() = default;
  virtual void OnNotify() = 0;
};

class INotifier {
 public:
  virtual ~INotifier() = default;
  virtual engine::Event<>& OnNotify() = 0;
};

// Spelled so.
template <class DataType>
class INotifer {
 public:
  virtual ~INotifer() = default;
  virtual void OnNotify(DataType data) = 0;
};

template <class ReturnDataType>
class ISubscriberWithData {
 public:
  virtual ~ISubscriberWithData() = default;
  virtual engine::Event<ReturnDataType>& OnReceiveData() = 0;
};

class BaseNotifier : public engine::MonoBehaviour, public INotification {
 public:
  void OnNotify() override = 0;
};

template <class T>
class DataSubscriber : public ISubscriberWithData<T> {
 public:
  engine::Event<T>& OnReceiveData() override { return _onReceiveData; }

 private:
  engine::Event<T> _onReceiveData;
};

class FloatSubscriber : public DataSubscriber<float> {};
class IntSubscriber : public DataSubscriber<int> {};
class StringSubscriber : public DataSubscriber<std::string> {};

}  // namespace Observer
