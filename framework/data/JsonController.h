#pragma once
// Keeps one record in a JSON file of the persistent data directory in step with the
// scene: loaded on the first frame and handed to notifiers; saved, read back and handed
// to them again whenever a subscriber reports a new record.

#include "framework/data/DataHandler.h"
#include "framework/observer/Notifier.h"

#include "platform/Component.h"
#include "platform/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace JsonHandler {

// The file name without extension; ".json" is always appended.
struct JsonConfiguration {
  std::string _fileName;
  const std::string& FileName() const { return _fileName; }
  std::string FilePath() const { return (engine::Application::persistentDataPath() / (_fileName + ".json")).string(); }
};

template <class DataType>
class NotifyOnLoadInformation : public engine::MonoBehaviour {
 public:
  engine::Event<>& OnInformationLoaded() { return _onInformationLoaded; }

  // Hands the record to every notifier in order; a failing notifier ends the call there.
  void NotifyAll(const DataType& data) {
    for (auto* n : GetNotierList()) n->OnNotify(data);
    if (_onInformationLoaded) _onInformationLoaded.Invoke();
  }

 protected:
  virtual std::vector<Observer::INotifer<DataType>*> GetNotierList() = 0;

 private:
  engine::Event<> _onInformationLoaded;
};

template <class DataType>
class SubscriberReferenceList : public engine::MonoBehaviour {
 public:
  virtual std::vector<Observer::ISubscriberWithData<DataType>*> GetOnSubscribeList() = 0;
};

template <class DataType>
class JsonController : public engine::MonoBehaviour {
 public:
  // Authored.
  const JsonConfiguration* _jsonConfiguration = nullptr;
  engine::Ref<SubscriberReferenceList<DataType>> _onSubscribeReferences;
  engine::Ref<NotifyOnLoadInformation<DataType>> _notifier;

  // The stored record, read from the file now.
  std::optional<DataType> GetData() const { return _dataHandler ? _dataHandler->GetLoadData() : std::nullopt; }

 protected:
  void Awake() override {
    if (!Complete()) engine::Debug::LogError("JsonController on '" + gameObject()->name() + "' is missing some of its references");
  }

  void Start() override {
    if (!Complete()) return;  // reported on creation; nothing to work with
    _dataHandler = std::make_unique<DataHandler<DataType>>(_jsonConfiguration->FileName(), _jsonConfiguration->FilePath());
    if (_dataHandler->IsDataExist())
      if (auto record = _dataHandler->GetLoadData()) _notifier->NotifyAll(*record);
    for (auto* s : _onSubscribeReferences->GetOnSubscribeList()) s->OnReceiveData().Add(Handler());
    _subscribed = true;
  }

  // A subscriber that cannot be reached now keeps the handler, which then does nothing.
  void OnDestroy() override {
    auto* references = _onSubscribeReferences.Get();
    if (!_subscribed || !references) return;
    for (auto* s : references->GetOnSubscribeList()) s->OnReceiveData().Remove(Handler());
  }

 private:
  bool Complete() const { return _jsonConfiguration && _onSubscribeReferences && _notifier; }
  // Equal for every call on one controller, so that removing finds it; harmless once the
  // controller is gone.
  engine::Action<DataType> Handler() {
    return engine::Action<DataType>::Keyed(this, 1, [self = engine::Ref<JsonController>(this)](DataType record) {
      if (JsonController* alive = self.Get()) alive->OnUpdate(std::move(record));
    });
  }
  void OnUpdate(DataType record) {
    _dataHandler->SaveData(record);
    auto stored = _dataHandler->GetLoadData();
    if (auto* notifier = _notifier.Get(); stored && notifier) notifier->NotifyAll(*stored);
  }

  std::unique_ptr<DataHandler<DataType>> _dataHandler;
  bool _subscribed = false;
};

}  // namespace JsonHandler
