#pragma once
// The engine's object pool: a stack of free objects made by a create callback, handed out
// by Get and taken back by Release, with take, give-back and destroy callbacks. It keeps at
// most `maxSize` free objects and destroys what comes back beyond that. An object that is
// already free is refused when given back again (an error in the log, nothing changes), so
// no object is ever twice in the free list.

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Debug.h"

namespace engine::Pool {

template <class T>
class ObjectPool {
 public:
  using Create = std::function<T()>;
  using Callback = std::function<void(T)>;

  explicit ObjectPool(Create createFunc, Callback actionOnGet = {}, Callback actionOnRelease = {},
                      Callback actionOnDestroy = {}, bool collectionCheck = true, int defaultCapacity = 10,
                      int maxSize = 10000)
      : _create(std::move(createFunc)),
        _onGet(std::move(actionOnGet)),
        _onRelease(std::move(actionOnRelease)),
        _onDestroy(std::move(actionOnDestroy)),
        _collectionCheck(collectionCheck),
        _maxSize(maxSize) {
    if (!_create) throw std::invalid_argument("ObjectPool: createFunc is required");
    if (maxSize <= 0) throw std::invalid_argument("ObjectPool: Max Size must be greater than 0");
    _free.reserve(static_cast<std::size_t>(std::max(defaultCapacity, 0)));
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() { Clear(); }

  int CountAll() const { return _countAll; }
  int CountActive() const { return _countAll - CountInactive(); }
  int CountInactive() const { return static_cast<int>(_free.size()); }
  int CreatedCount() const { return _created; }

  T Get() {
    T item;
    if (_free.empty()) {
      item = _create();
      ++_countAll;
      ++_created;
    } else {
      item = std::move(_free.back());
      _free.pop_back();
    }
    if (_onGet) _onGet(item);
    return item;
  }

  // False when the object was refused (already free).
  bool Release(T item) {
    if (_collectionCheck && std::find(_free.begin(), _free.end(), item) != _free.end()) {
      Debug::LogError("Trying to release an object that has already been released to the pool.");
      return false;
    }
    if (_onRelease) _onRelease(item);
    if (CountInactive() < _maxSize) {
      _free.push_back(std::move(item));
    } else {
      --_countAll;
      if (_onDestroy) _onDestroy(item);
    }
    return true;
  }

  // Destroys every free object; objects still out are forgotten.
  void Clear() {
    std::vector<T> free = std::move(_free);
    _free.clear();
    if (_onDestroy)
      for (auto& item : free) _onDestroy(item);
    _countAll = 0;
  }
  void Dispose() { Clear(); }

 private:
  Create _create;
  Callback _onGet, _onRelease, _onDestroy;
  bool _collectionCheck;
  int _maxSize;
  std::vector<T> _free;
  int _countAll = 0;
  int _created = 0;
};

}  // namespace engine::Pool
