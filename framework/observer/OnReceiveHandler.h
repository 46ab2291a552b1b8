#pragma once
// A scene component that converts incoming values through a mapper and hands them to a
// subscriber. Subscriber and mapper are taken once, on creation.
//
// A subscriber that is an engine object is tracked: once destroyed it counts as having
// no listeners (the value is still converted). A plain subscriber must outlive the handler.

#include <memory>
#include <stdexcept>

#include "framework/mappers/Mapper.h"
#include "framework/observer/Notifier.h"

namespace Observer {

template <class InputToConvert, class DataType>
class OnReceiveHandler : public engine::MonoBehaviour {
 public:
  void OnReceiveDataToConvert(InputToConvert inputToConvert) {
    if (!_mapper) throw std::logic_error("OnReceiveHandler on '" + name() + "' has no mapper");
    DataType converted = _mapper->GetConvertedData(std::move(inputToConvert));
    if (!Subscriber) throw std::logic_error("OnReceiveHandler on '" + name() + "' has no subscriber");
    if (_subscriberLife && !_subscriberLife->alive) return;
    auto& list = Subscriber->OnReceiveData();
    if (list.IsSet()) {
      auto snapshot = list;
      snapshot.Invoke(converted);
    }
  }

  ISubscriberWithData<DataType>* Subscriber = nullptr;

 protected:
  OnReceiveHandler() = default;
  virtual ISubscriberWithData<DataType>* GetSubscriber() = 0;
  virtual std::shared_ptr<Mappers::IMapper<InputToConvert, DataType>> GetMapper() = 0;

  void Awake() override {
    Subscriber = GetSubscriber();
    if (auto* lived = dynamic_cast<engine::detail::Lived*>(Subscriber)) _subscriberLife = lived->Life();
    _mapper = GetMapper();
  }

 private:
  std::shared_ptr<Mappers::IMapper<InputToConvert, DataType>> _mapper;
  std::shared_ptr<engine::detail::LifeBlock> _subscriberLife;
};

}  // namespace Observer
