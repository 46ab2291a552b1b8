#pragma once
// Scene components that build a keyed factory: from authored data on creation, or from
// data handed over at run time.

#include "framework/toolkit/Factory.h"

#include "platform/Component.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace Factory {

template <class DataType>
class MonoFactory : public engine::MonoBehaviour {
 public:
  std::vector<DataType> _data;  // authored

 protected:
  // A copy: changing it leaves the authored data alone.
  std::vector<DataType> GetData() const { return _data; }
};

template <class Key, class Value>
class DefinedMonoFactory : public MonoFactory<Value> {
 public:
  Value GetValue(const Key& key) const { return _factory->GetProduct(key); }

 protected:
  void Awake() override { _factory = std::make_unique<DictionaryFactory<Key, Value>>(this->GetData()); }

 private:
  std::unique_ptr<IFactory<Key, Value>> _factory;
};

template <class DataType>
class OnSetDataFactory : public engine::MonoBehaviour {
 public:
  virtual void SetFactoryData(const std::vector<DataType>& data) = 0;
};

template <class Key, class Value>
class DefinedSetFactory : public OnSetDataFactory<Value> {
 public:
  // Replaces the table; only the latest data is found afterwards.
  void SetFactoryData(const std::vector<Value>& data) override { _factory = std::make_unique<DictionaryFactory<Key, Value>>(data); }
  Value GetValue(const Key& key) const {
    if (!_factory) throw std::logic_error("DefinedSetFactory: SetFactoryData has not been called");
    return _factory->GetProduct(key);
  }

 private:
  std::unique_ptr<IFactory<Key, Value>> _factory;
};

}  // namespace Factory
