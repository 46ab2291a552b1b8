#pragma once
// Initializers: scene components with one asynchronous start task and an initialised
// flag. MonoInitializer<> is the base; MonoInitializer<Module> and
// AsyncModuleInitializer<Module> also produce a module for others to use.
//
// A start is a coroutine owned by the initializer: if the initializer is destroyed while
// it runs, the start work stops there and the initializer is neither marked initialised
// nor reported as failed; its InitializeAsync task still completes normally.

#include <string>
#include <type_traits>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Task.h"

namespace Initializer {

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual engine::Task<> InitializeAsync() = 0;
  virtual bool IsInitialized() const = 0;
};

template <class Module = void>
class MonoInitializer;

template <>
class MonoInitializer<void> : public engine::MonoBehaviour, public IInitializable {
 public:
  // Runs OnInitializeAsync; marks the initializer initialised when it succeeds and logs
  // "Error On MonoINitializer <object> :  message <message>\nStack Trace: <trace>" when
  // it fails. The returned task always completes normally.
  engine::Task<> InitializeAsync() final;
  bool IsInitialized() const final { return _isInitialized; }

 protected:
  MonoInitializer() = default;
  virtual engine::Task<> OnInitializeAsync() = 0;

 private:
  static engine::Task<> Run(engine::Ref<MonoInitializer<>> self, std::string objectName);
  bool _isInitialized = false;
};

namespace detail {
template <class M>
concept PointerDisposable = requires(M m) {
  m->Dispose();
  static_cast<bool>(m);
};
template <class M>
concept ValueDisposable = requires(M m) { m.Dispose(); };
}  // namespace detail

// The module is built synchronously at the start; the start then waits one frame.
template <class Module>
class MonoInitializer : public MonoInitializer<> {
 public:
  const Module& MyModule() const { return _myModule; }

 protected:
  MonoInitializer() = default;
  virtual Module GetModule() = 0;

  engine::Task<> OnInitializeAsync() override {
    _myModule = GetModule();
    _hasModule = true;
    co_await engine::NextFrame();
  }

  // Disposes the module when it is disposable (has Dispose()), once.
  void OnDestroy() override {
    if (!_hasModule) return;
    _hasModule = false;
    if constexpr (detail::PointerDisposable<Module>) {
      if (_myModule) _myModule->Dispose();
    } else if constexpr (detail::ValueDisposable<Module>) {
      _myModule.Dispose();
    }
  }

 private:
  Module _myModule{};
  bool _hasModule = false;
};

// The module is built asynchronously; the default waits one frame and yields an empty module.
template <class Module>
class AsyncModuleInitializer : public MonoInitializer<> {
 public:
  const Module& MyModule() const { return _myModule; }

 protected:
  AsyncModuleInitializer() = default;

  virtual engine::Task<Module> GetModule() {
    co_await engine::NextFrame();
    co_return Module{};
  }

  engine::Task<> OnInitializeAsync() override { _myModule = co_await GetModule(); }

 private:
  Module _myModule{};
};

}  // namespace Initializer
