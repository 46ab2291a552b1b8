// Game objects, components and their life cycle.

#include <algorithm>
#include <stdexcept>

#include "platform/Debug.h"
#include "platform/World.h"

namespace engine {

// ---------------------------------------------------------------- Object

Object::Object() : instanceId_(W().nextInstanceId++) {}
Object::~Object() = default;

// Only queues the object: no handler runs here and it stays alive for now. A Transform is refused
// because the hierarchy walks dereference transform_ without a check.
void Object::Destroy(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Can't destroy Transform component of '" + t->name() +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
    return;
  }
  W().pendingDestroy.emplace_back(obj);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    Lifecycle::DestroyGameObjectNow(go);
    return;
  }
  // Must come before the general component case: a Transform is a Component too and would
  // otherwise be removed from its object.
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Can't destroy Transform component of '" + t->name() +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
    return;
  }
  if (auto* c = dynamic_cast<Component*>(obj)) Lifecycle::DestroyComponentNow(c);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (!go) return;
  if (go->transform()->parent()) {
    // Moving the root would take the child's whole hierarchy along.
    Debug::LogWarning("DontDestroyOnLoad only works for root game objects or components on root game objects ('" +
                      go->name() + "' has a parent)");
    return;
  }
  World& w = W();
  if (go->scene().handle() == w.kept->handle) return;
  // Detaching comes first because it finds the old root entry through sceneHandle_ and rootSlot_,
  // which AttachToScene overwrites.
  Lifecycle::DetachFromScene(go);
  Lifecycle::AttachToScene(go, w.kept->handle);
}

// ---------------------------------------------------------------- Component

Transform* Component::transform() const { return gameObject_->transform(); }
std::string Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake, or under an inactive object, only the flag changes. AttachedActive reads it when
  // the object becomes active.
  if (!awoken_ || !gameObject()->activeInHierarchy() || destroying_) return;
  if (value)
    Lifecycle::Activate(this);
  else
    Lifecycle::Deactivate(this);
}

bool Behaviour::isActiveAndEnabled() const {
  // False until its Awake has begun: a component of a scene still being built is not live.
  return awoken_ && enabled_ && !destroying_ && IsAlive() && gameObject()->activeInHierarchy();
}

Coroutine MonoBehaviour::StartCoroutine(Task<void> routine) {
  const auto& st = routine.State();
  if (!st) return Coroutine(std::move(routine));
  // A behaviour that is not live would have no later Deactivate to stop the routine, so the
  // routine is cancelled at once and handed back in that state.
  if (!isActiveAndEnabled()) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
    routine.Cancel();
    return Coroutine(std::move(routine));
  }
  // Pruning on each start keeps the list from growing with every routine ever started. The entries
  // are weak, so the list keeps no frame alive.
  std::erase_if(routines_, [](const std::weak_ptr<detail::FrameControl>& w) {
    auto fc = w.lock();
    return !fc || fc->finished;
  });
  if (!st->done) {
    // A frame that already has an owner keeps it, but is listed here all the same, so StopRoutines
    // on this behaviour reaches it.
    if (auto fc = st->frame.lock()) {
      if (!fc->owner) fc->owner = Life();
      routines_.push_back(fc);
    }
  }
  return Coroutine(std::move(routine));
}

void MonoBehaviour::StopCoroutine(const Coroutine& routine) { routine.task().Cancel(); }

void MonoBehaviour::StopAllCoroutines() { Lifecycle::StopRoutines(this); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* Lifecycle::CreateObject(std::string name, int sceneHandle) {
  World& w = W();
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject* go = owned.get();
  // The slot lets DestroyGameObjectNow take the object out of the list without a search.
  go->index_ = w.objects.size();
  w.objects.push_back(std::move(owned));
  Lifecycle::SetSceneRecursive(go, 0);
  // Attach sets transform_ from this first component. Parent walks, activity checks and scene
  // changes for the object depend on it from here on.
  go->Attach(std::make_unique<Transform>(), nullptr);
  Lifecycle::AttachToScene(go, sceneHandle);
  return go;
}

GameObject* GameObject::Create(std::string name) { return Lifecycle::CreateObject(std::move(name), W().SceneForNewObjects()->handle); }

GameObject* GameObject::Create(std::string name, Scene scene) {
  SceneData* s = W().FindScene(scene.handle());
  // A scene that is not loaded is an error here, whereas the overload taking a parent falls back
  // to the default scene when the parent is null or dead.
  if (!s) throw std::invalid_argument("GameObject::Create: the scene is not loaded");
  return Lifecycle::CreateObject(std::move(name), s->handle);
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  if (!parent || !parent->IsAlive()) return Create(std::move(name));
  // The object starts as a root in the parent's scene, so its scene handle is already right when
  // SetParent moves it under the parent.
  GameObject* go = Lifecycle::CreateObject(std::move(name), parent->gameObject()->sceneHandle_);
  go->transform()->SetParent(parent, false);
  return go;
}

GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    std::string_view path = name;
    // "/A/B/C" gives first "A" and rest "B/C". "/A" leaves rest empty and so matches only a root,
    // while a plain "A" matches at any depth.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    GameObject* found = nullptr;
    detail::ForEachGameObject(false, [&](GameObject& go) {
      // A root with the right name but without the rest of the path does not end the search, so a
      // second root of the same name can still match.
      if (go.transform()->parent() == nullptr && go.name() == first) {
        if (rest.empty()) {
          found = &go;
        } else if (Transform* t = go.transform()->Find(rest); t && t->gameObject()->activeInHierarchy()) {
          found = t->gameObject();
        }
      }
      return found == nullptr;
    });
    return found;
  }
  GameObject* found = nullptr;
  detail::ForEachGameObject(false, [&](GameObject& go) {
    if (go.name() == name) found = &go;
    return found == nullptr;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  detail::ForEachGameObject(false, [&](GameObject& go) {
    if (go.tag() == tag) found = &go;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  detail::ForEachGameObject(false, [&](GameObject& go) {
    if (go.tag() == tag) out.push_back(&go);
    return true;
  });
  return out;
}

// Nothing is cached: each call walks up to the root, and one inactive ancestor is enough for
// false. Code that runs handlers must therefore ask again afterwards.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || destroying_) return;
  bool parentActive = !transform_->parent() || transform_->parent()->gameObject()->activeInHierarchy();
  // The flag changes before any handler runs, since the activation path tests activeInHierarchy
  // and handlers must see the new state. Under an inactive parent nothing else happens until that
  // parent is activated.
  activeSelf_ = value;
  if (!parentActive) return;
  if (value)
    Lifecycle::HierarchyActivated(this);
  else
    Lifecycle::HierarchyDeactivated(this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    return;
  }
  layer_ = layer;
}

Scene GameObject::scene() const { return Scene(sceneHandle_); }

void GameObject::Attach(std::unique_ptr<Component> c, Transform*) {
  // When this throws, the new component is destroyed along with the parameter that owns it.
  if (destroying_ || !IsAlive())
    throw MissingReferenceException("Cannot add a component to the destroyed game object '" + name_ + "'");
  Component* raw = c.get();
  // The back pointer and the list entry must both be in place before AttachedActive, because Awake
  // may use gameObject() or look the component up. On an inactive object, Awake waits for
  // HierarchyActivated.
  raw->gameObject_ = this;
  if (auto* t = dynamic_cast<Transform*>(raw); t && !transform_) transform_ = t;
  components_.push_back(std::move(c));
  if (activeInHierarchy()) Lifecycle::AttachedActive(raw);
}

void GameObject::VisitHierarchy(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
  // Iterative pre-order so deep hierarchies cannot exhaust the stack.
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    if (go->destroying_) continue;
    // Children are pushed only after this test, so skipping an object skips its whole subtree.
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (!visit(*go)) return;
    const auto& ch = go->transform_->children();
    // Pushed in reverse so the first child is popped first: for children A and B the stack gets B,
    // then A. The list is read after the visit, so children added by the visitor are walked too.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
  }
}

namespace detail {

void ForEachGameObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  World& w = W();
  std::vector<SceneData*> scenes;
  for (auto& s : w.scenes)
    if (s->loaded) scenes.push_back(s.get());
  scenes.push_back(w.kept.get());
  // Returning false ends the walk of one root only; this flag carries the stop out to the loops
  // over roots and scenes.
  bool stop = false;
  for (SceneData* s : scenes) {
    auto roots = s->Roots();
    for (GameObject* root : roots) {
      root->ForEachInHierarchy(includeInactive, [&](GameObject& go) {
        if (!visit(go)) stop = true;
        return !stop;
      });
      if (stop) return;
    }
  }
}

}  // namespace detail

void GameObject::ForEachInHierarchy(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  VisitHierarchy(includeInactive, [&](const GameObject& go) { return visit(const_cast<GameObject&>(go)); });
}

// ---------------------------------------------------------------- Lifecycle

void Lifecycle::Call(Component* c, const char* what, void (*fn)(Component*)) {
  // A throwing handler ends only itself. The error is logged and the caller goes on, so one
  // failing Awake or Update cannot leave an activation or a frame pass half done.
  try {
    fn(c);
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogError(std::string("Unknown error in ") + what + " of '" + c->name() + "'");
  }
}

// Entry point for both a fresh attachment and a later reactivation; awoken_ limits Awake to one
// run. While deferAwake is set, components not yet awoken are parked for RunDeferredAwake.
void Lifecycle::AttachedActive(Component* c) {
  if (!c->awoken_ && W().deferAwake) {
    W().deferredAwake.emplace_back(c);
    return;
  }
  if (!c->awoken_) {
    // Set before the call, so an Awake that switches its object off and on again does not run a
    // second time.
    c->awoken_ = true;
    Call(c, "Awake", [](Component* x) { x->Awake(); });
  }
  // Awake may have destroyed, disabled or deactivated the component, so each condition is tested
  // afresh before OnEnable.
  if (c->destroying_ || !c->IsAlive()) return;
  if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && b->gameObject_->activeInHierarchy()) Activate(b);
}

void Lifecycle::RunDeferredAwake(std::vector<Ref<Component>> deferred) {
  // In the order the components were added; one deactivated or destroyed meanwhile waits
  // (or is gone), as it would have been in the scene file.
  for (auto& ref : deferred) {
    Component* c = ref.Get();
    if (!c || c->destroying_ || !c->gameObject_->activeInHierarchy()) continue;
    // deferAwake must be off by now, or the component would just be parked again. One queued twice
    // does no harm, as awoken_ and live_ make the second call do nothing.
    AttachedActive(c);
  }
}

void Lifecycle::Activate(Behaviour* b) {
  if (b->live_ || b->destroying_) return;
  World& w = W();
  // The live entry is complete before OnEnable runs, so a handler that disables its own behaviour
  // finds a slot to clear.
  b->live_ = true;
  b->slot_ = w.live.size();
  w.live.push_back(b);
  // Start is only queued here. startQueued_ keeps a behaviour toggled several times before its
  // Start from being queued twice.
  if (!b->started_ && !b->startQueued_) {
    b->startQueued_ = true;
    w.pendingStart.emplace_back(b);
  }
  Call(b, "OnEnable", [](Component* x) { static_cast<Behaviour*>(x)->OnEnable(); });
}

void Lifecycle::Deactivate(Behaviour* b) {
  if (!b->live_) return;
  World& w = W();
  b->live_ = false;
  if (b->slot_ < w.live.size() && w.live[b->slot_] == b) {
    // The slot is emptied, not erased: CallStartedLive may be walking the list by index, and
    // erasing would shift later behaviours past it. CompactLive closes the gaps.
    w.live[b->slot_] = nullptr;
    ++w.liveHoles;
  }
  Call(b, "OnDisable", [](Component* x) { static_cast<Behaviour*>(x)->OnDisable(); });
  // Comes after OnDisable, so a routine that the handler managed to start is ended as well.
  if (auto* m = dynamic_cast<MonoBehaviour*>(b)) StopRoutines(m);
}

void Lifecycle::StopRoutines(MonoBehaviour* m) {
  // The list is taken out first, so anything a dying routine does to routines_ cannot disturb this
  // loop.
  auto routines = std::move(m->routines_);
  m->routines_.clear();
  for (auto& weak : routines)
    if (auto fc = weak.lock()) detail::Kill(fc);
}

void Lifecycle::HierarchyActivated(GameObject* go) {
  // Components first (in order), then children that are active themselves.
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    // Indexed access, because Awake may add components and move the vector's storage. A component
    // added that way has already been through AttachedActive, and its flags make the repeat do
    // nothing.
    Component* c = go->components_[i].get();
    if (c->destroying_) continue;
    if (!go->activeInHierarchy()) return;  // a handler deactivated us again
    AttachedActive(c);
  }
  // A copy, since handlers may reparent or add children during the loop.
  auto children = go->transform_->children_;
  for (Transform* t : children)
    if (t->gameObject_->activeSelf_ && !t->gameObject_->destroying_ && go->activeInHierarchy())
      HierarchyActivated(t->gameObject_);
}

// Deactivate ignores behaviours that are not live, so no further test is needed. A child switched
// off by its own flag is skipped with its subtree, which was inactive already.
void Lifecycle::HierarchyDeactivated(GameObject* go) {
  for (std::size_t i = 0; i < go->components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) Deactivate(b);
  auto children = go->transform_->children_;
  for (Transform* t : children)
    if (t->gameObject_->activeSelf_) HierarchyDeactivated(t->gameObject_);
}

void Lifecycle::DestroyComponentNow(Component* c) {
  if (c->destroying_ || !c->IsAlive()) return;
  GameObject* go = c->gameObject_;
  // OnDisable and then OnDestroy run while the component is still alive, so handles to it work
  // inside them; MarkDead comes after. A component that never had Awake gets no OnDestroy.
  if (auto* b = dynamic_cast<Behaviour*>(c)) Deactivate(b);
  if (c->awoken_) Call(c, "OnDestroy", [](Component* x) { x->OnDestroy(); });
  c->destroying_ = true;
  c->MarkDead();
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == c) {
      // Ownership moves to the graveyard, so raw pointers held further up the call stack stay
      // valid until it is emptied.
      W().graveyard.push_back(std::move(*it));
      comps.erase(it);
      break;
    }
  }
}

void Lifecycle::DestroyGameObjectNow(GameObject* root) {
  if (root->destroying_ || !root->IsAlive()) return;
  World& w = W();
  // The subtree is collected parent first before any handler runs, so reparenting done by a
  // handler does not change which objects are destroyed.
  std::vector<GameObject*> subtree;
  {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* go = stack.back();
      stack.pop_back();
      if (go->destroying_) continue;
      subtree.push_back(go);
      const auto& ch = go->transform_->children_;
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject_);
    }
  }
  bool wasActive = root->activeInHierarchy();
  // Marked on the whole subtree before the first handler. From here SetActive and a nested destroy
  // return early for these objects, Attach throws, and hierarchy visits skip them.
  for (GameObject* go : subtree) go->destroying_ = true;
  if (wasActive) HierarchyDeactivated(root);
  // OnDestroy starts only after OnDisable has run across the subtree, and handles are emptied in a
  // later pass, so handlers can still reach the other objects being destroyed.
  for (GameObject* go : subtree)
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->awoken_ && !c->destroying_) Call(c, "OnDestroy", [](Component* x) { x->OnDestroy(); });
    }
  for (GameObject* go : subtree) {
    for (auto& c : go->components_) {
      c->destroying_ = true;
      c->MarkDead();
      // Ends routines still listed after the handlers, including those of behaviours that
      // Deactivate passed over because they were not live.
      if (auto* m = dynamic_cast<MonoBehaviour*>(c.get())) StopRoutines(m);
    }
    go->MarkDead();
  }
  // Unlink the root from its parent or scene; the subtree goes with it.
  if (Transform* p = root->transform_->parent_) {
    auto& ch = p->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), root->transform_), ch.end());
    root->transform_->parent_ = nullptr;
  } else {
    DetachFromScene(root);
  }
  for (GameObject* go : subtree) {
    std::size_t i = go->index_;
    if (i < w.objects.size() && w.objects[i].get() == go) {
      w.graveyard.push_back(std::move(w.objects[i]));
      // The last object fills the gap: removing B from [A, B, C, D] gives [A, D, C], and D's
      // index_ becomes 1. If the removed object is itself last, popping is enough.
      if (i + 1 != w.objects.size()) {
        w.objects[i] = std::move(w.objects.back());
        w.objects[i]->index_ = i;
      }
      w.objects.pop_back();
    }
  }
}

void Lifecycle::RunStarts() {
  World& w = W();
  if (w.pendingStart.empty()) return;
  // Works on a batch taken out of the queue, so behaviours enabled by a Start handler wait for the
  // next call.
  auto batch = std::move(w.pendingStart);
  w.pendingStart.clear();
  for (auto& ref : batch) {
    Behaviour* b = ref.Get();
    if (!b) continue;
    // Cleared before the live test; otherwise a behaviour disabled before its Start could never be
    // queued again by Activate.
    b->startQueued_ = false;
    if (b->started_) continue;
    if (!b->live_) continue;  // queued again when enabled
    // Set before the call, so a Start that throws is not retried and the behaviour still gets its
    // updates.
    b->started_ = true;
    Call(b, "Start", [](Component* x) { static_cast<Behaviour*>(x)->Start(); });
  }
}

// Behaviours added during the pass wait for the next one.
void Lifecycle::CallStartedLive(const char* what, void (*fn)(Component*)) {
  World& w = W();
  const std::size_t n = w.live.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Read by index each time because a handler may grow the vector. A behaviour disabled earlier
    // in the pass shows up here as null.
    Behaviour* b = w.live[i];
    // One enabled after this frame's starts is live but not started, so it gets no update before
    // its Start.
    if (b && b->started_) Call(b, what, fn);
  }
}

void Lifecycle::RunFixedUpdate() {
  CallStartedLive("FixedUpdate", [](Component* x) { static_cast<Behaviour*>(x)->FixedUpdate(); });
}

void Lifecycle::RunUpdate() {
  CallStartedLive("Update", [](Component* x) { static_cast<Behaviour*>(x)->Update(); });
}

void Lifecycle::RunLateUpdate() {
  CallStartedLive("LateUpdate", [](Component* x) { static_cast<Behaviour*>(x)->LateUpdate(); });
}

// Closes the gaps in order: [A, null, C] becomes [A, C] and C's slot_ goes from 2 to 1. It must
// not run inside a CallStartedLive pass, which relies on fixed positions and on the length it read
// at the start.
void Lifecycle::CompactLive() {
  World& w = W();
  if (w.liveHoles == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < w.live.size(); ++i) {
    Behaviour* b = w.live[i];
    if (!b) continue;
    b->slot_ = out;
    w.live[out++] = b;
  }
  w.live.resize(out);
  w.liveHoles = 0;
}

// Each object stores its own handle, so the whole subtree is rewritten. A missing transform_ is
// allowed because CreateObject calls this before attaching one.
void Lifecycle::SetSceneRecursive(GameObject* go, int handle) {
  go->sceneHandle_ = handle;
  for (Transform* t : go->transform_ ? go->transform_->children_ : std::vector<Transform*>{})
    SetSceneRecursive(t->gameObject_, handle);
}

void Lifecycle::DetachFromScene(GameObject* go) {
  SceneData* s = W().FindScene(go->sceneHandle_);
  if (!s) return;
  // The test makes this a no-op for an object that is not in the root list, whose rootSlot_ may be
  // stale.
  if (go->rootSlot_ < s->roots.size() && s->roots[go->rootSlot_] == go) {
    s->roots[go->rootSlot_] = nullptr;
    ++s->holes;
    // Compacts once there are more than 64 holes and they fill over half the list: 65 holes among
    // 129 entries do, among 130 not yet. That spreads the cost of compacting over many removals.
    if (s->holes > 64 && s->holes * 2 > s->roots.size()) CompactRoots(*s);
  }
}

void Lifecycle::AttachToScene(GameObject* go, int handle) {
  SetSceneRecursive(go, handle);
  // With a handle of no known scene, the objects keep the handle but no root entry is made.
  if (SceneData* s = W().FindScene(handle)) {
    go->rootSlot_ = s->roots.size();
    s->roots.push_back(go);
  }
}

void Lifecycle::CompactRoots(SceneData& s) {
  std::size_t out = 0;
  for (GameObject* go : s.roots) {
    if (!go) continue;
    go->rootSlot_ = out;
    // Writing in place works because out never passes the entry being read. rootSlot_ has to
    // follow, or DetachFromScene would no longer find the object.
    s.roots[out++] = go;
  }
  s.roots.resize(out);
  s.holes = 0;
}

}  // namespace engine
