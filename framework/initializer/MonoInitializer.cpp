#include "framework/initializer/MonoInitializer.h"

#include "platform/Debug.h"

namespace Initializer {

engine::Task<> MonoInitializer<void>::InitializeAsync() {
  return Run(engine::Ref<MonoInitializer<>>(this), gameObject()->name());
}

// A free coroutine holding only a handle to the initializer, so that it can finish
// (and its awaiters resume) even when the initializer is destroyed meanwhile.
engine::Task<> MonoInitializer<void>::Run(engine::Ref<MonoInitializer<>> self, std::string objectName) {
  std::string failure;
  try {
    co_await self->OnInitializeAsync();
    if (MonoInitializer<>* alive = self.Get()) alive->_isInitialized = true;
    co_return;
  } catch (const engine::OperationCanceledException& e) {
    if (!self) co_return;  // stopped by the initializer's destruction
    failure = e.what();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (MonoInitializer<>* alive = self.Get()) objectName = alive->gameObject()->name();
  // C++ exceptions carry no stack trace; the line keeps its shape.
  engine::Debug::LogError("Error On MonoINitializer " + objectName + " :  message " + failure + "\nStack Trace: ");
}

}  // namespace Initializer
