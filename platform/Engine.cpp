// The frame loop, the clocks, the wait scheduler and the engine's global state.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Debug.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace engine {

namespace detail {
void EnsureKeptScene(World& w);
void RunSceneStep(World& w);
void ClearSceneState(World& w);
void ClearSceneEvents();
}  // namespace detail

namespace {

// Taken during static initialisation, on the thread that runs main().
const std::thread::id g_mainThread = std::this_thread::get_id();

const std::thread::id& MainThreadId() { return g_mainThread; }

// A function-local static, so listeners can be added during static initialisation. Engine::Reset
// runs the list but does not empty it.
std::vector<std::function<void()>>& ResetListeners() {
  static std::vector<std::function<void()>> l;
  return l;
}

Event<>& QuittingEvent() {
  static Event<> e;
  return e;
}

// Keeps an error in one callback from ending the frame or the callbacks after it.
void Guarded(const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogError(std::string("Unknown error in ") + what);
  }
}

// Works on a copy, so hooks may add or remove hooks while it runs. One added for this phase during
// the pass waits for the next pass. w.hooks is already sorted, so the batch keeps the order.
void RunHooks(World& w, FramePhase phase) {
  w.phase = phase;
  std::vector<Hook> batch;
  for (const Hook& h : w.hooks)
    if (h.phase == phase) batch.push_back(h);
  for (const Hook& h : batch) {
    // A hook removed by an earlier one in this pass does not run.
    bool still = std::any_of(w.hooks.begin(), w.hooks.end(), [&](const Hook& x) { return x.id == h.id; });
    if (still) Guarded("a frame hook", h.fn);
  }
}

// Swaps the queue out and runs it unlocked, because postMutex is not recursive and work may call
// Post again. Such new work waits for the next drain.
void DrainPosted(World& w) {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(w.postMutex);
    work.swap(w.posted);
  }
  for (auto& f : work) Guarded("posted work", f);
}

void RunWaits(World& w) {
  // The count is fixed up front, so waits scheduled by resumed coroutines are first looked at in
  // the next frame. Finished entries are only marked by an empty fc and erased after the loop,
  // which keeps the indexes stable.
  const std::size_t n = w.waits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!w.waits[i].fc) continue;
    auto fc = w.waits[i].fc;
    if (fc->finished) {
      w.waits[i].fc.reset();
      continue;
    }
    // A coroutine whose owner is gone is ended, not resumed. The entry is emptied first, since
    // ending it runs destructors that may change the list.
    if (!fc->OwnerAlive()) {
      w.waits[i].fc.reset();
      detail::Kill(fc);
      continue;
    }
    bool ready = false;
    detail::WaitEntry& e = w.waits[i];
    // A stop request is checked before the wait's own condition, so a cancelled wait resumes now
    // and not at its deadline.
    if (e.token.stop_requested()) {
      *e.canceled = true;
      ready = true;
    } else {
      switch (e.kind) {
        // A wait made in frame 5 is ready in frame 6, even if it was made before this pass of
        // frame 5.
        case detail::WaitKind::NextFrame: ready = w.frame > e.frame; break;
        case detail::WaitKind::RealTime: ready = w.realNs >= e.deadline; break;
        case detail::WaitKind::GameTime: ready = w.gameNs >= e.deadline; break;
        case detail::WaitKind::Until: {
          // Both are copied out of the entry because the predicate may schedule a wait, and
          // growing the vector would leave e dangling.
          auto pred = e.predicate;
          std::exception_ptr* slot = e.error;
          try {
            ready = pred();
          } catch (...) {
            *slot = std::current_exception();
            // A throwing predicate also counts as ready: the error is stored through the slot and
            // the coroutine resumed, rather than testing the predicate again each frame.
            ready = true;
          }
          break;
        }
      }
    }
    if (!ready) continue;
    w.waits[i].fc.reset();  // index access again: the predicate may have scheduled waits
    detail::Resume(fc);
  }
  std::erase_if(w.waits, [](const detail::WaitEntry& e) { return !e.fc; });
}

void RunDestroys(World& w) {
  // Handlers run by a destruction may queue further objects, so batches are taken until none is
  // left.
  while (!w.pendingDestroy.empty()) {
    auto batch = std::move(w.pendingDestroy);
    w.pendingDestroy.clear();
    for (auto& ref : batch)
      if (Object* o = ref.Get()) Object::DestroyImmediate(o);
  }
}

void DestroyAllFrames(World& w) {
  // Destroying a frame runs its locals' destructors, which may end other frames.
  w.destroyingFrames = true;
  while (!w.frames.empty()) {
    std::vector<detail::FrameControl*> batch(w.frames.begin(), w.frames.end());
    bool progressed = false;
    for (detail::FrameControl* fc : batch) {
      // The batch is a snapshot, and ending one frame may end others in it. The count is tested
      // before fc is read, since its control may be gone. A running coroutine must not be
      // destroyed, so it is passed over.
      if (!w.frames.count(fc) || fc->running) continue;
      fc->finished = true;
      // Dropped so that no completion callback runs during the teardown.
      fc->onKilled = nullptr;
      fc->handle.destroy();
      progressed = true;
    }
    // Only running frames are left, and another round would spin forever.
    if (!progressed) break;
  }
  w.destroyingFrames = false;
}

}  // namespace

// ---------------------------------------------------------------- World

World::World() {
  detail::TouchLog();  // constructs the log before the world, so it outlives it
}

World::~World() {
  // Coroutine frames go first, while the objects their locals may refer to still exist.
  DestroyAllFrames(*this);
  waits.clear();
  hooks.clear();
  graveyard.clear();
  objects.clear();
}

World& W() {
  static World w;
  // Set up in a second static because the scenes need a constructed world. Code run from this
  // lambda has to use the world it is given: calling W() here would enter the same initialisation
  // again, which is undefined.
  static bool initialised = [] {
    detail::EnsureKeptScene(w);
    w.CreateInitialScene();
    return true;
  }();
  (void)initialised;
  return w;
}

// Brings the world back to its starting state: destroys the objects, drops what is queued, zeroes
// the clocks and builds the first scenes again. nextHook is left alone, so a hook id from before
// cannot match a later hook.
void World::Clear() {
  DestroyAllFrames(*this);
  waits.clear();
  // Destroy every object with its handlers, as a quitting game would.
  for (int pass = 0; pass < 4 && !objects.empty(); ++pass) {
    // Held as Ref because destroying one root may take others with it, and Get then lets the loop
    // skip them.
    std::vector<Ref<GameObject>> roots;
    for (auto& s : scenes)
      for (GameObject* go : s->Roots()) roots.emplace_back(go);
    if (kept)
      for (GameObject* go : kept->Roots()) roots.emplace_back(go);
    for (auto& r : roots)
      if (GameObject* go = r.Get()) Object::DestroyImmediate(go);
    DestroyAllFrames(*this);
    waits.clear();
  }
  objects.clear();
  graveyard.clear();
  live.clear();
  liveHoles = 0;
  pendingStart.clear();
  pendingDestroy.clear();
  scenes.clear();
  kept.reset();
  activeScene = 0;
  buildingScene = 0;
  detail::ClearSceneState(*this);
  realNs = gameNs = fixedNs = 0;
  realDeltaNs = gameDeltaNs = 0;
  // 20,000,000 ns is 0.02 s, or 50 steps per second of game time.
  fixedStepNs = 20'000'000;
  timeScale = 1.0f;
  frame = 0;
  inFixed = false;
  hooks.clear();
  {
    // Other threads may be posting, so this queue needs its lock even here.
    std::lock_guard<std::mutex> lock(postMutex);
    posted.clear();
  }
  quitting = false;
  detail::EnsureKeptScene(*this);
  CreateInitialScene();
}

// ---------------------------------------------------------------- Engine

void Engine::Tick(double dt) {
  // Runs one frame. Time moves first, then input, fixed steps, update, waits, late update and
  // paint, and destruction and scene changes come after the passes that walk the objects. A nested
  // call is refused, as it would disturb the lists the outer frame is walking.
  World& w = W();
  if (w.inFrame) throw std::logic_error("Engine::Tick called inside a frame");
  // Written as a negated test so that NaN, like a negative step, becomes 0.
  if (!(dt >= 0.0)) dt = 0.0;
  w.inFrame = true;
  ++w.frame;
  // The clocks count whole nanoseconds, so rounding does not grow with running time. A dt of 0.05
  // adds 50,000,000 to real time and, at a time scale of 0.5, 25,000,000 to game time.
  w.realDeltaNs = std::llround(dt * 1e9);
  w.realNs += w.realDeltaNs;
  w.gameDeltaNs = std::llround(static_cast<double>(w.realDeltaNs) * static_cast<double>(w.timeScale));
  w.gameNs += w.gameDeltaNs;

  RunHooks(w, FramePhase::FrameStart);
  DrainPosted(w);
  RunHooks(w, FramePhase::Input);
  // Start has to come before a behaviour's first FixedUpdate. The second call below serves
  // behaviours enabled during the fixed steps, before their first Update.
  Lifecycle::RunStarts();
  // Catches fixed time up with game time. With 20 ms steps and game time at 50 ms, steps run at 20
  // and 40 ms, and the other 10 ms carry over to the next frame. A step length that rounded to 0
  // ns would loop forever, so it runs no steps.
  while (w.fixedStepNs > 0 && w.fixedNs + w.fixedStepNs <= w.gameNs) {
    w.fixedNs += w.fixedStepNs;
    // While set, Time::time and Time::deltaTime report the fixed clock.
    w.inFixed = true;
    Lifecycle::RunFixedUpdate();
    RunHooks(w, FramePhase::FixedStep);
    w.inFixed = false;
  }
  Lifecycle::RunStarts();
  w.phase = FramePhase::Update;
  Lifecycle::RunUpdate();
  RunHooks(w, FramePhase::Update);
  RunWaits(w);
  w.phase = FramePhase::LateUpdate;
  Lifecycle::RunLateUpdate();
  RunHooks(w, FramePhase::LateUpdate);
  RunHooks(w, FramePhase::Paint);
  RunDestroys(w);
  detail::RunSceneStep(w);
  // Called again after the scene step and after the end-of-frame hooks, since each may queue
  // destructions that should not wait for the next frame.
  RunDestroys(w);
  RunHooks(w, FramePhase::EndOfFrame);
  RunDestroys(w);
  // Gaps in the lists are closed only here, once no pass is walking them.
  Lifecycle::CompactLive();
  for (auto& s : w.scenes)
    if (s->holes) Lifecycle::CompactRoots(*s);
  if (w.kept->holes) Lifecycle::CompactRoots(*w.kept);
  w.graveyard.clear();
  w.inFrame = false;
}

// Measures real time, so the time scale does not change the number of frames. It runs whole frames
// and may pass the end slightly: one second at 60 fps is 60 frames of 16,666,667 ns, 20 ns over.
void Engine::RunFor(double seconds, double fps) {
  if (!(fps > 0.0)) fps = 60.0;
  World& w = W();
  const std::int64_t end = w.realNs + std::llround(seconds * 1e9);
  const double dt = 1.0 / fps;
  while (w.realNs < end) Tick(dt);
}

void Engine::RunFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Tick(dt);
}

// The world is cleared before the events, so subscribers are still in place while destroy handlers
// run. Reset listeners come last and see the new world and the reloaded preferences.
void Engine::Reset() {
  World& w = W();
  if (w.inFrame) throw std::logic_error("Engine::Reset called inside a frame");
  w.Clear();
  detail::ClearSceneEvents();
  QuittingEvent().Clear();
  PlayerPrefs::Reload();
  for (auto& l : ResetListeners()) Guarded("a reset listener", l);
}

void Engine::AddResetListener(std::function<void()> listener) { ResetListeners().push_back(std::move(listener)); }

// Queues work for the thread that runs Tick, which drains it early in a frame. Empty functions are
// dropped, since calling one would throw.
void Engine::Post(std::function<void()> work) {
  if (!work) return;
  World& w = W();
  std::lock_guard<std::mutex> lock(w.postMutex);
  w.posted.push_back(std::move(work));
}

bool Engine::IsMainThread() { return std::this_thread::get_id() == MainThreadId(); }

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> hook, int order) {
  World& w = W();
  Hook h{w.nextHook++, phase, order, std::move(hook)};
  // Keeps hooks sorted by phase, then order. upper_bound places a new hook after its equals, so
  // hooks with the same order run as they were added: with orders 0 and 10 present, another 0 goes
  // between them.
  auto pos = std::upper_bound(w.hooks.begin(), w.hooks.end(), h, [](const Hook& a, const Hook& b) {
    if (a.phase != b.phase) return a.phase < b.phase;
    return a.order < b.order;
  });
  HookId id = h.id;
  w.hooks.insert(pos, std::move(h));
  return id;
}

// A hook may remove itself while running, because RunHooks calls a copy. Returns false for an
// unknown id.
bool Engine::RemoveFrameHook(HookId id) {
  auto& hooks = W().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == id; });
  if (it == hooks.end()) return false;
  hooks.erase(it);
  return true;
}

bool Engine::InFrame() { return W().inFrame; }
FramePhase Engine::CurrentPhase() { return W().phase; }

// ---------------------------------------------------------------- Application

std::filesystem::path Application::persistentDataPath() { return Paths::PersistentDataPath(); }

// Sets the flag, runs the handlers and saves, but does not stop the frame loop: whoever calls Tick
// has to check IsQuitting. The flag is set first, so a handler that calls Quit again returns at
// once.
void Application::Quit() {
  World& w = W();
  if (w.quitting) return;
  w.quitting = true;
  try {
    QuittingEvent().Invoke();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
  // A separate try, so a failing handler does not keep the preferences from being saved. Saving
  // comes second to include what handlers changed.
  try {
    PlayerPrefs::Save();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}

bool Application::IsQuitting() { return W().quitting; }
Event<>& Application::quitting() { return QuittingEvent(); }

// ---------------------------------------------------------------- Time

float Time::time() { return static_cast<float>(timeAsDouble()); }
// Inside a fixed step this is the step's own time: with game time at 50 ms, the first two 20 ms
// steps read 0.02 and 0.04.
double Time::timeAsDouble() {
  World& w = W();
  return static_cast<double>(w.inFixed ? w.fixedNs : w.gameNs) * 1e-9;
}
float Time::deltaTime() {
  World& w = W();
  return static_cast<float>(static_cast<double>(w.inFixed ? w.fixedStepNs : w.gameDeltaNs) * 1e-9);
}
float Time::unscaledTime() { return static_cast<float>(static_cast<double>(W().realNs) * 1e-9); }
float Time::unscaledDeltaTime() { return static_cast<float>(static_cast<double>(W().realDeltaNs) * 1e-9); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return static_cast<double>(W().realNs) * 1e-9; }
float Time::timeScale() { return W().timeScale; }
void Time::SetTimeScale(float scale) {
  // The negated comparison also rejects NaN. Zero is allowed and stops game time while frames go
  // on. A refused value leaves the old scale in force, and a new one counts from the next Tick.
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Debug::LogError("Time.timeScale is out of range. The value must be finite and not negative.");
    return;
  }
  W().timeScale = scale;
}
float Time::fixedDeltaTime() { return static_cast<float>(static_cast<double>(W().fixedStepNs) * 1e-9); }
void Time::SetFixedDeltaTime(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Debug::LogError("Time.fixedDeltaTime must be positive");
    return;
  }
  W().fixedStepNs = std::llround(static_cast<double>(seconds) * 1e9);
}
float Time::fixedTime() { return static_cast<float>(static_cast<double>(W().fixedNs) * 1e-9); }
int Time::frameCount() { return W().frame; }
bool Time::inFixedTimeStep() { return W().inFixed; }
std::int64_t Time::RealNanos() { return W().realNs; }
std::int64_t Time::GameNanos() { return W().gameNs; }

// ---------------------------------------------------------------- task scheduling

namespace detail {

// The set holds plain pointers, so a control has to be unregistered before it is freed.
void RegisterFrame(FrameControl* fc) { W().frames.insert(fc); }
void UnregisterFrame(FrameControl* fc) { W().frames.erase(fc); }

void Resume(const std::shared_ptr<FrameControl>& in) {
  // A copy keeps the control alive even if the resumed code drops the reference passed in.
  auto fc = in;
  if (fc->finished) return;
  if (!fc->OwnerAlive()) {
    Kill(fc);
    return;
  }
  fc->handle.resume();
}

void Kill(const std::shared_ptr<FrameControl>& in) {
  auto fc = in;
  if (fc->finished) return;
  // A coroutine can only be destroyed while suspended, so a running one is just marked.
  if (fc->running) {
    fc->killRequested = true;
    return;
  }
  // Set before destroy, so a destructor of the frame's locals that calls Kill again returns at
  // once. The callback is moved out beforehand and runs after those locals are gone.
  fc->finished = true;
  auto onKilled = std::move(fc->onKilled);
  fc->onKilled = nullptr;
  fc->handle.destroy();
  if (onKilled) onKilled();
}

// May reallocate the list, so no reference into it survives code that can schedule a wait.
void Schedule(WaitEntry entry) { W().waits.push_back(std::move(entry)); }
std::int64_t RealNow() { return W().realNs; }
std::int64_t GameNow() { return W().gameNs; }
int FrameNow() { return W().frame; }

}  // namespace detail

}  // namespace engine
