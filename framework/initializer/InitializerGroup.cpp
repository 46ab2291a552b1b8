#include "framework/initializer/InitializerGroup.h"

#include <stdexcept>

#include "platform/Debug.h"

namespace Initializer {

namespace {

std::vector<engine::Task<>> StartAll(const std::vector<engine::Ref<MonoInitializer<>>>& members,
                                     const std::string& owner) {
  std::vector<engine::Task<>> ops;
  ops.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    MonoInitializer<>* m = members[i].Get();
    if (!m)
      throw std::logic_error("Initializer group '" + owner + "': member " + std::to_string(i) +
                             " is missing or destroyed");
    ops.push_back(m->InitializeAsync());
  }
  return ops;
}

bool AllReady(const std::vector<engine::Ref<MonoInitializer<>>>& members) {
  for (const auto& m : members) {
    const MonoInitializer<>* p = m.Get();
    if (!p || !p->IsInitialized()) return false;
  }
  return true;
}

engine::Task<> Timer(std::int64_t ms) { co_await engine::DelayMs(ms); }

void Raise(engine::Event<>& list) {
  if (!list.IsSet()) return;
  engine::Event<> snapshot = list;
  snapshot.Invoke();
}

}  // namespace

// ---------------------------------------------------------------- InitializerGroup

engine::Task<> InitializerGroup::OnInitialize() {
  co_await InitializeAll();
  Raise(_onNotify);
}

engine::Task<bool> InitializerGroup::InitializeAll() {
  std::vector<engine::Task<>> ops = StartAll(_monoInitializers, name());
  engine::Task<> timer = Timer(static_cast<std::int64_t>(_initializationTimeoutSeconds) * 1000);
  engine::Task<std::size_t> first = engine::WhenAny(engine::WhenAll(ops), timer);
  std::size_t winner = co_await first;
  if (winner == 1) {
    engine::Debug::LogError("Timeout de inicialización alcanzado.");
    co_return false;
  }
  while (!AllInitialized()) co_await engine::NextFrame();
  co_return true;
}

bool InitializerGroup::AllInitialized() const { return AllReady(_monoInitializers); }

void InitializeGroupOnAwake::Awake() { OnInitialize().Forget(); }

void InitializeGroupOnStart::Start() { OnInitialize().Forget(); }

void InitializeOnNotify::Awake() {
  InitializerGroup& main = *_mainGroup;  // a missing main group fails here, as authored wiring would
  engine::Ref<InitializeOnNotify> self(this);
  main.OnNotify().Add(engine::Action<>::Keyed(this, 1, [self] {
    if (InitializeOnNotify* alive = self.Get()) alive->OnMainGroupNotified();
  }));
}

void InitializeOnNotify::OnMainGroupNotified() { OnInitialize().Forget(); }

// ---------------------------------------------------------------- CustomInitializer

engine::Task<> CustomInitializer::OnInitializeAsync() {
  _cts.emplace();
  std::stop_token token = _cts->get_token();
  co_await InitializeAll(token);
  // Only destruction requests the stop, and then this coroutine is not resumed at all;
  // the check keeps a stop from ever counting as a finished start.
  if (token.stop_requested()) throw engine::OperationCanceledException();
  Raise(_onNotify);
}

engine::Task<bool> CustomInitializer::InitializeAll(std::stop_token token) {
  std::vector<engine::Task<>> ops = StartAll(_monoInitializers, name());
  co_await engine::WhenAll(ops);
  while (!AllInitialized() && !token.stop_requested()) co_await engine::NextFrame();
  co_return !token.stop_requested();
}

bool CustomInitializer::AllInitialized() const { return AllReady(_monoInitializers); }

void CustomInitializer::OnDestroy() {
  if (_cts) _cts->request_stop();
}

}  // namespace Initializer
