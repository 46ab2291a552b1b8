/*
 * Runs an encounter in which bubbles and bombs are spawned in waves and float up a field until the
 * bubbles are gone. The manager places pooled objects, the pool ties a bubble's pop to its own
 * release, and a release tells the listeners, which show the effect and, once the last wave is
 * out, check for the end. Control thus runs from Touched or a collision through Pop and Release to
 * EndCheck. The manager's Initialize sets the amounts and limits that spawning reads, so it has to
 * come first.
 */
#include "story/encounter/Bubble.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "platform/Debug.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "story/encounter/BubbleWildEncounter.h"

namespace WildEncounters {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// ---- Bubble ----

void Bubble::Awake() { _rigidbody = GetComponent<engine::Rigidbody>(); }

void Bubble::Initialize(Transform* referenceTransform, std::function<void()> touched, std::function<void()> popped) {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _referenceTransform = referenceTransform;
  OnTouched.Clear();
  // Pop is added ahead of the given callback. That callback hears only about touches: a bubble
  // popped by a collision goes through Pop alone and does not count as touched.
  OnTouched.Add([this] { Pop(); });
  if (touched) OnTouched.Add(std::move(touched));
  if (popped) OnPop.Add(std::move(popped));
}

// An index outside props hides them all and leaves _shownProp at -1 and the collider radius as it
// was.
void Bubble::SetProp(int variationIndex) {
  _shownProp = -1;
  for (std::size_t i = 0; i < props.size(); ++i) {
    bool show = static_cast<int>(i) == variationIndex;
    if (props[i]) props[i]->SetActive(show);
    if (show) _shownProp = variationIndex;
  }
  if (_shownProp >= 0 && static_cast<std::size_t>(_shownProp) < colliderRadius.size() && _rigidbody) {
    float r = colliderRadius[static_cast<std::size_t>(_shownProp)];
    if (r > 0) engine::SetSphereRadius(*_rigidbody, r);
  }
}

void Bubble::Spawn() {
  if (!_rigidbody) return;
  // A pooled bubble may still carry the velocity of its previous use, which would add to the new
  // push.
  _rigidbody->SetVelocity(glm::vec3(0.0f));
  float a = engine::Random::Range(speedVariationX.x, speedVariationX.y);
  float b = engine::Random::Range(speedVariationY.x, speedVariationY.y);
  glm::vec3 push(a, b, 0.0f);
  if (_referenceTransform) push = _referenceTransform->TransformDirection(push);
  engine::AddForce(*_rigidbody, push, impulseMode);
}

void Bubble::Pop() {
  // A bubble already back in its pool has nothing left to pop.
  if (!gameObject()->activeInHierarchy()) return;
  OnPop.Invoke();
}

void Bubble::Touched() {
  if (!gameObject()->activeInHierarchy()) return;
  OnTouched.Invoke();
}

void Bubble::Dispose() {
  OnTouched.Clear();
  OnPop.Clear();
}

void Bubble::FixedUpdate() {
  if (!_rigidbody || !_referenceTransform) return;
  engine::Rigidbody& rb = *_rigidbody;
  const glm::vec3 up = _referenceTransform->up();
  const glm::vec3 right = _referenceTransform->right();
  engine::AddForce(rb, up * constUpVelocity, engine::ForceMode::Acceleration);
  glm::vec3 v = rb.velocity();
  const float s = glm::dot(v, up);
  // s is the speed along up, and only the excess is taken off: with up = (0, 1, 0), s = 3 and a
  // limit of 2, v.y drops by 1.
  if (s > yMaxVelocity) {
    glm::vec3 d = up * (s - yMaxVelocity);
    v.x -= d.x;
    v.y -= d.y;
  }
  // Takes away nine tenths of a downward speed in each step, so a sinking bubble is nearly
  // stopped: with the same up, s = -2 leaves -0.2.
  if (s < 0) {
    glm::vec3 d = up * (0.9f * s);
    v.x -= d.x;
    v.y -= d.y;
  }
  glm::vec3 w(v.x, v.y, 0.0f);
  const float h = glm::dot(w, right);
  if (std::abs(h) > xMaxVelocity) {
    float r2 = glm::dot(right, right);
    // Splits w into the part along right and the rest, then replaces the first by the limit. With
    // right = (1, 0, 0) and a limit of 1, (3, 0.5, 0) becomes (1, 0.5, 0). The FLT_MIN test avoids
    // dividing by the square of a zero-length axis.
    glm::vec3 across = r2 < FLT_MIN ? w : w - right * (glm::dot(w, right) / r2);
    w = right * (h > 0 ? xMaxVelocity : -xMaxVelocity) + across;
  }
  rb.SetVelocity(w);
  // Keep to the field's plane.
  Transform* parent = transform()->parent();
  glm::vec3 world = rb.position();
  glm::vec3 local = parent ? parent->InverseTransformPoint(world) : world;
  // The plane is z = 0 in the parent's space, which need not be world z. Body and transform are
  // both corrected so that they agree.
  if (local.z != 0.0f) {
    local.z = 0.0f;
    glm::vec3 back = parent ? parent->TransformPoint(local) : local;
    rb.SetPosition(back);
    transform()->SetPosition(back);
  }
}

void Bubble::OnCollisionEnter(const engine::Collision& collision) {
  if (!_referenceTransform || !gameObject()->activeInHierarchy()) return;
  if (collision.layer == PopLayer) {
    Pop();
    return;
  }
  if (!_rigidbody || !collision.gameObject) return;
  float x0 = _referenceTransform->InverseTransformPoint(_rigidbody->position()).x;
  float x1 = _referenceTransform->InverseTransformPoint(collision.gameObject->transform()->position()).x;
  // Pushes the bubble away from the other object along the reference's x: with x0 = 1 and x1 = 3
  // the impulse is -2 times the factor. It grows with the distance between the two positions.
  glm::vec3 impulse(-(x1 - x0) * collisionXImpulseFactor, 0.0f, 0.0f);
  engine::AddForce(*_rigidbody, _referenceTransform->TransformDirection(impulse), engine::ForceMode::Impulse);
}

// ---- BubblePool ----

BubblePool::BubblePool(std::shared_ptr<const engine::ObjectTemplate> objectTemplate, Transform* parent,
                       int defaultCapacity, int maxSize, std::function<void()> touched)
    : _template(std::move(objectTemplate)), _parent(parent), _touched(std::move(touched)) {
  if (!_template) throw std::invalid_argument("BubblePool: a template is required");
  auto create = [this]() -> Ref<GameObject> {
    GameObject* go = engine::Instantiate(_template, _parent.Get());
    Ref<GameObject> ref(go);
    // The pop callback returns the object to this pool, through a Ref that is tested first in case
    // the object is gone by then. It also holds `this`, so the pool must stay at its address.
    if (auto* b = go->GetComponent<Bubble>()) b->Initialize(_parent.Get(), _touched, [this, ref] {
        if (ref) Release(ref.Get());
      });
    else
      engine::Debug::LogError("BubblePool: the template \"" + _template->name + "\" carries no Bubble");
    go->SetActive(false);
    _made.push_back(ref);
    ++_created;
    return ref;
  };
  auto onGet = [this](Ref<GameObject> ref) {
    if (!ref) return;
    ref->SetActive(true);
    ++ActiveObjects;
  };
  auto onRelease = [this](Ref<GameObject> ref) {
    if (!ref) return;
    ref->SetActive(false);
    --ActiveObjects;
  };
  auto onDestroy = [this](Ref<GameObject> ref) {
    if (!ref) return;
    // An object destroyed while still active has not passed through onRelease, so it is taken off
    // the count here.
    if (ref->activeSelf()) --ActiveObjects;
    if (auto* b = ref->GetComponent<Bubble>()) b->Dispose();
    std::erase(_made, ref);
    engine::Object::Destroy(ref.Get());
  };
  _pool = std::make_unique<engine::Pool::ObjectPool<Ref<GameObject>>>(create, onGet, onRelease, onDestroy, true,
                                                                        defaultCapacity, maxSize);
  ReleaseActiveObjects = [this] { ReleaseActive(_parent.Get()); };
  std::vector<Ref<GameObject>> warm;
  // Fetches the whole batch before giving anything back; releasing inside this loop would let the
  // pool hand out the same object again instead of making new ones.
  for (int i = 0; i < defaultCapacity; ++i) warm.push_back(_pool->Get());
  for (auto& r : warm) _pool->Release(r);
}

BubblePool::~BubblePool() { Dispose(); }

GameObject* BubblePool::Get() {
  if (!_pool) return nullptr;
  Ref<GameObject> ref = _pool->Get();
  if (!ref) return nullptr;
  // SetProp gets an entry of the list, not the position drawn: with {2, 5} it is 2 or 5. Without a
  // list it is 0.
  int index = _variatons.empty() ? 0 : _variatons[static_cast<std::size_t>(
                                            engine::Random::Range(0, static_cast<int>(_variatons.size())))];
  if (auto* b = ref->GetComponent<Bubble>()) b->SetProp(index);
  return ref.Get();
}

// Listeners run after the pool has taken the object back, so ActiveObjects is already lowered when
// EndCheck reads it.
void BubblePool::Release(GameObject* object) {
  if (!_pool || !object) return;
  Ref<GameObject> ref(object);
  if (!_pool->Release(ref)) return;  // already back: no second count, no second effect
  OnBubbleReleased.Invoke(object);
}

void BubblePool::ReleaseActive(Transform* parent) {
  // Collects first, because a release runs listeners and onDestroy erases from _made, either of
  // which could upset a loop over it. The second test skips objects that a listener released
  // meanwhile.
  std::vector<Ref<GameObject>> out;
  for (auto& r : _made)
    if (r && r->activeSelf() && (!parent || r->transform()->IsChildOf(parent))) out.push_back(r);
  for (auto& r : out)
    if (r && r->activeSelf()) Release(r.Get());
}

void BubblePool::SetPropsVariation(std::vector<int> variations) { _variatons = std::move(variations); }

void BubblePool::Dispose() {
  // Listeners go first so that tearing down sets off no effect or end check. A second call finds
  // no pool and an empty list.
  OnBubbleReleased.Clear();
  if (_pool) {
    _pool->Dispose();
    _pool.reset();
  }
  for (auto& r : _made)
    if (r) {
      if (auto* b = r->GetComponent<Bubble>()) b->Dispose();
    }
  _made.clear();
}

// ---- BubbleManager ----

namespace {
// These tell the manager's two listeners on the bubble pool apart, so the end check can be removed
// while the effect stays.
constexpr std::uint64_t kEndCheckTag = 1;
constexpr std::uint64_t kEffectTag = 2;
// The handle by which a keyed listener is found again for removal.
engine::Action<GameObject*> Key(const void* owner, std::uint64_t tag) {
  return engine::Action<GameObject*>::Keyed(owner, tag, [](GameObject*) {});
}
}  // namespace

BubbleManager::BubbleManager(BubbleWildEncounter& controller, std::shared_ptr<const engine::ObjectTemplate> bubbleTemplate,
                             std::shared_ptr<const engine::ObjectTemplate> bombTemplate, Transform* spawnParent)
    : _wildEncounter(&controller), _spawnParent(spawnParent) {
  _bubblePool = std::make_unique<BubblePool>(std::move(bubbleTemplate), spawnParent, DefaultCapacity, MaxCapacity,
                                             [c = &controller] { c->bubblePop.Invoke(); });
  _bombPool = std::make_unique<BubblePool>(std::move(bombTemplate), spawnParent, DefaultCapacity, MaxCapacity,
                                           [c = &controller] { c->bombPop.Invoke(); });
}

BubbleManager::~BubbleManager() { Dispose(); }

void BubbleManager::Initialize(const BubbleWildEncounterStats& stats, glm::vec2 spawnLimits, float minDistance) {
  _maxAmount = stats.MaxAmount;
  _spawnAmount = stats.SpawnAmount;
  _spawnLimits = spawnLimits;
  _minDistance = minDistance;
  _totalSpawnedCount = 0;
  _progress = 0.0f;
  _isUpdatingProgress = false;
  _finished = false;
  // Ends a progress loop left from an earlier round. A stop source cannot be reset once stopped,
  // so a new one takes its place; _isUpdatingProgress is cleared above because a cancelled loop
  // leaves it set.
  _stop.request_stop();
  _stop = std::stop_source();
  _bubblePool->ReleaseActiveObjects();
  _bombPool->ReleaseActiveObjects();
  _bubblePool->OnBubbleReleased.Remove(Key(this, kEndCheckTag));
  _bombPool->SetPropsVariation(stats.bombVariation);
  _bubblePool->SetPropsVariation(stats.bubbleVariation);
  // The effect listeners stay on across rounds, so a second Initialize must not add them again, or
  // one pop would show two effects.
  if (!_effectsAttached) {
    _effectsAttached = true;
    auto* c = _wildEncounter;
    _bombPool->OnBubbleReleased.Add(engine::Action<GameObject*>::Keyed(
        this, kEffectTag, [c](GameObject* go) { c->BombParticle(go->transform()->position()); }));
    _bubblePool->OnBubbleReleased.Add(engine::Action<GameObject*>::Keyed(
        this, kEffectTag, [c](GameObject* go) { c->BubbleParticle(go->transform()->position()); }));
  }
}

glm::vec3 BubbleManager::SpawnPosition(const std::vector<glm::vec3>& chosen) const {
  auto draw = [this] {
    glm::vec3 local(engine::Random::Range(-_spawnLimits.x, _spawnLimits.x),
                    engine::Random::Range(-_spawnLimits.y, _spawnLimits.y), 0.0f);
    return _spawnParent ? _spawnParent->TransformPoint(local) : local;
  };
  // Gives up after ten tries and takes the next draw as it is, so a crowded field cannot hang the
  // loop, but two objects may then lie closer than _minDistance. Distances are checked against
  // this wave only.
  for (int attempt = 0; attempt < 10; ++attempt) {
    glm::vec3 p = draw();
    bool ok = true;
    for (const auto& q : chosen)
      if (glm::distance(p, q) < _minDistance) {
        ok = false;
        break;
      }
    if (ok) return p;
  }
  return draw();
}

void BubbleManager::SpawnBubbles() {
  if (MaxSpawnedReached()) return;
  // The last wave is cut to what is left: with 12 allowed, 10 spawned and waves of 5, n is 2.
  const int n = std::min(_spawnAmount, _maxAmount - _totalSpawnedCount);
  std::vector<glm::vec3> chosen;
  chosen.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    glm::vec3 p = SpawnPosition(chosen);
    chosen.push_back(p);
    // Even places give bubbles and odd ones bombs, so a wave of 5 has 3 bubbles and 2 bombs.
    GameObject* go = (i % 2 == 0 ? _bubblePool : _bombPool)->Get();
    if (!go) continue;
    go->transform()->SetPosition(p);
    if (auto* b = go->GetComponent<Bubble>()) {
      if (auto* rb = b->rigidbody()) rb->SetPosition(p);
      b->Spawn();
    }
  }
  // Counts places, including those for which the pool gave nothing, so an empty place does not put
  // off the last wave.
  _totalSpawnedCount += std::max(n, 0);
  StartProgressUpdate();
  if (MaxSpawnedReached() && !_finished) MarkFinished();
}

void BubbleManager::MarkFinished() {
  _finished = true;
  _wildEncounter->OnLastSpawn.Invoke();
  // Added only after the last wave; earlier, popping all the bubbles between two waves would end
  // the encounter. It listens to the bubble pool alone, so bombs still afloat do not hold up the
  // end.
  _bubblePool->OnBubbleReleased.Add(
      engine::Action<GameObject*>::Keyed(this, kEndCheckTag, [this](GameObject* go) { EndCheck(go); }));
}

void BubbleManager::FinishWhenEmpty() {
  if (_maxAmount > 0 || _finished) return;
  StartProgressUpdate();
  MarkFinished();
  // With nothing spawned there is no release to trigger the check, so it is called directly.
  EndCheck(nullptr);
}

void BubbleManager::EndCheck(GameObject*) {
  if (_bubblePool->ActiveObjects > 0) return;
  // Detached before the end is announced, so that a later release does not announce it again.
  _bubblePool->OnBubbleReleased.Remove(Key(this, kEndCheckTag));
  _bombPool->ReleaseActiveObjects();
  _bubblePool->ReleaseActiveObjects();
  _wildEncounter->OnEncounterEnd.Invoke();
}

float BubbleManager::ProgressTarget() const {
  // Nothing to spawn counts as all spawned.
  if (_maxAmount <= 0) return 1.0f;
  return std::clamp(static_cast<float>(_totalSpawnedCount) / static_cast<float>(_maxAmount), 0.0f, 1.0f);
}

void BubbleManager::StartProgressUpdate() {
  // A second loop would move _progress twice per frame.
  if (_isUpdatingProgress) return;
  _isUpdatingProgress = true;
  UpdateProgress(_stop.get_token()).Forget();
}

engine::Task<void> BubbleManager::UpdateProgress(std::stop_token stop) {
  float target = ProgressTarget();
  auto near = [](float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * FLT_MIN);
  };
  while (!near(_progress, target)) {
    target = ProgressTarget();
    // Limits the change to 0.25 per unit of game time: a frame of 0.02 moves the value by 0.005,
    // and min or max stops it at the target.
    float step = 0.25f * engine::Time::deltaTime();
    if (_progress < target) _progress = std::min(target, _progress + step);
    else _progress = std::max(target, _progress - step);
    _wildEncounter->UpdateProgress.Invoke(_progress);
    co_await engine::NextFrame(stop);
    // Tested before a member is touched again, as the manager may be gone when a stopped loop
    // resumes; `stop` is a parameter and lives with the coroutine.
    if (stop.stop_requested()) co_return;
  }
  _progress = target;
  _wildEncounter->UpdateProgress.Invoke(_progress);
  _isUpdatingProgress = false;
}

void BubbleManager::ForceQuit() {
  // The end check comes off first, so clearing the field does not raise OnEncounterEnd.
  _bubblePool->OnBubbleReleased.Remove(Key(this, kEndCheckTag));
  _bombPool->ReleaseActiveObjects();
  _bubblePool->ReleaseActiveObjects();
}

void BubbleManager::Dispose() {
  _stop.request_stop();
  if (_bubblePool) _bubblePool->Dispose();
  if (_bombPool) _bombPool->Dispose();
}

// ---- template builder ----

namespace {

template <class T>
T Param(const nlohmann::ordered_json& p, const char* key, T fallback) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return fallback;
  try {
    return it->template get<T>();
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error(std::string("EncounterBubble: \"") + key + "\" has the wrong type");
  }
}

glm::vec2 Range2(const nlohmann::ordered_json& p, const char* key) {
  auto v = Param<std::vector<float>>(p, key, {});
  // A missing or empty range means (0, 0), which gives no push on that axis.
  if (v.empty()) return glm::vec2(0.0f);
  if (v.size() != 2) throw std::runtime_error(std::string("EncounterBubble: \"") + key + "\" must be (min, max)");
  return {v[0], v[1]};
}

engine::ForceMode ModeByName(const std::string& name) {
  if (name == "Force") return engine::ForceMode::Force;
  if (name == "Acceleration") return engine::ForceMode::Acceleration;
  if (name == "VelocityChange") return engine::ForceMode::VelocityChange;
  if (name == "Impulse" || name.empty()) return engine::ForceMode::Impulse;
  throw std::runtime_error("EncounterBubble: unknown force mode \"" + name + "\"");
}

}  // namespace

void RegisterEncounterTemplateBuilders() {
  engine::TemplateRegistry::Register("EncounterBubble", [](GameObject& go, const nlohmann::ordered_json& p) {
    go.SetLayer(Param<int>(p, "layer", 8));
    std::vector<float> radii = Param<std::vector<float>>(p, "colliderRadius", {});
    go.AddConfiguredComponent<engine::Rigidbody>([&](engine::Rigidbody& rb) {
      // The body starts with the first per-prop radius, and SetProp later swaps in the one for the
      // shown prop: with [0.3, 0.5] it starts at 0.3 and prop 1 sets 0.5.
      rb.shape = engine::ShapeDesc::Sphere(radii.empty() ? Param<float>(p, "radius", 0.25f) : radii.front());
      rb.mass = Param<float>(p, "mass", 1.0f);
    });
    // Lift comes from constUpVelocity in FixedUpdate, which gravity would work against. The body
    // is added before the Bubble because Bubble looks it up in Awake.
    engine::SetUseGravity(*go.GetComponent<engine::Rigidbody>(), false);
    std::vector<engine::Ref<GameObject>> props;
    // The order of the names matters: a position in props is the variation index and also picks
    // the entry in colliderRadius.
    for (const auto& name : Param<std::vector<std::string>>(p, "props", {}))
      props.emplace_back(GameObject::Create(name, go.transform()));
    go.AddConfiguredComponent<Bubble>([&](Bubble& b) {
      b.yMaxVelocity = Param<float>(p, "yMaxVelocity", b.yMaxVelocity);
      b.xMaxVelocity = Param<float>(p, "xMaxVelocity", b.xMaxVelocity);
      b.collisionXImpulseFactor = Param<float>(p, "collisionXImpulseFactor", b.collisionXImpulseFactor);
      b.constUpVelocity = Param<float>(p, "constUpVelocity", b.constUpVelocity);
      b.speedVariationX = Range2(p, "speedVariationX");
      b.speedVariationY = Range2(p, "speedVariationY");
      b.impulseMode = ModeByName(Param<std::string>(p, "impulseMode", "Impulse"));
      b.props = props;
      b.colliderRadius = radii;
    });
  });
}

}  // namespace WildEncounters
