/*
 * Turns touches into tap messages by remembering which collider each finger went down on and
 * casting a second ray on release. Constructing a TapMessages object installs the pass, which runs
 * in the input phase and shares one state with Pick and the layer mask.
 */
#include "platform/camera/ColliderTaps.h"

#include <map>

#include "platform/Engine.h"
#include "platform/camera/Projection.h"
#include "platform/input/Input.h"

namespace engine {

namespace {

struct TapState {
  bool hooked = false;
  int mask = PhysicsWorld::AllLayers;
  std::map<int, Ref<Collider>> pressed;  // by finger
};

TapState& State() {
  static TapState s;
  return s;
}

template <class F>
void Send(Collider* c, F&& message) {
  if (!c) return;
  GameObject* go = c->gameObject();
  // Gathered before sending, because a handler may add or destroy components while the object's
  // list is being walked.
  std::vector<Ref<Component>> targets;
  for (const auto& comp : go->components())
    if (dynamic_cast<TapMessages*>(comp.get())) targets.emplace_back(comp.get());
  for (auto& r : targets) {
    Component* comp = r.Get();
    auto* b = dynamic_cast<Behaviour*>(comp);
    if (!comp || (b && !b->isActiveAndEnabled())) continue;
    message(*dynamic_cast<TapMessages*>(comp));
  }
}

void TapPass() {
  auto& s = State();
  for (const auto& t : Input::touches()) {
    if (t.phase == TouchPhase::Began) {
      // Drops a leftover press of the same finger id, even if the new touch lands on the UI or on
      // nothing.
      s.pressed.erase(t.fingerId);
      if (Input::IsPointerOverUI(t.position)) continue;
      Collider* c = ColliderTaps::Pick(t.position);
      if (!c) continue;
      s.pressed[t.fingerId] = Ref<Collider>(c);
      Send(c, [](TapMessages& m) { m.OnMouseDown(); });
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      auto it = s.pressed.find(t.fingerId);
      if (it == s.pressed.end()) continue;
      Ref<Collider> down = it->second;
      // Removed before the tests below, so a cancelled touch or a release over the UI ends the
      // press as well.
      s.pressed.erase(it);
      if (t.phase == TouchPhase::Canceled || !down || Input::IsPointerOverUI(t.position)) continue;
      Collider* up = ColliderTaps::Pick(t.position);
      // Only the two ends are compared: a finger that slides off and returns still taps.
      if (up && up == down.Get()) Send(up, [](TapMessages& m) { m.OnMouseUpAsButton(); });
    }
  }
}

void Install() { Engine::AddFrameHook(FramePhase::Input, [] { TapPass(); }, 100); }

}  // namespace

TapMessages::TapMessages() { ColliderTaps::EnsureHooks(); }

void ColliderTaps::SetLayerMask(int mask) {
  EnsureHooks();
  State().mask = mask;
}

Collider* ColliderTaps::Pick(glm::vec2 screen) {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  Ray ray = ScreenPointToRay(*cam, glm::vec3(screen, 0.0f));
  RaycastHit hit;
  float range = cam->farClipPlane - cam->nearClipPlane;
  // The ray starts on the near plane; a NaN or non-positive range picks nothing.
  if (!(range > 0.0f)) return nullptr;
  if (!Physics::World().Raycast(ray.origin, ray.direction, hit, range, State().mask, QueryTriggers::Collide))
    return nullptr;
  // A hit on a body, or on a collider the world doesn't know, yields nullptr; only otherwise is
  // the owner cast.
  return static_cast<Collider*>(Physics::World().HasCollider(hit.collider) && !hit.body ? hit.owner : nullptr);
}

void ColliderTaps::EnsureHooks() {
  auto& s = State();
  if (s.hooked) return;
  s.hooked = true;
  Input::EnsureHooks();
  Install();
  Engine::AddResetListener([] {
    // Presses and the mask go back to their defaults, and the frame hook is installed again while
    // `hooked` stays true.
    State().pressed.clear();
    State().mask = PhysicsWorld::AllLayers;
    Install();
  });
}

}  // namespace engine
