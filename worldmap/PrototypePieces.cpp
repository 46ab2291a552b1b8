/*
 * Two scene pieces that react to the player's avatar. The barrier follows the avatar's speed
 * progress: below its required share it is solid and blends a material value toward the progress
 * made, and from that share on its collider becomes a trigger. Awake must have set up the collider
 * and the material copy before progress arrives. The beacon helper keeps a marker at its own
 * position, or on a circle around the player when that position is too far away.
 */
#include "worldmap/PrototypePieces.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "worldmap/MapPlayerMovement.h"

namespace OmbrelMap {

namespace {

// The point of a box or sphere collider nearest to a world point; other shapes give their
// object's position.
glm::vec3 ClosestPoint(const engine::Collider& collider, glm::vec3 point) {
  const engine::Transform* t = collider.transform();
  if (auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
    // Clamping in the box's local space takes care of rotation and scale; a point already inside
    // comes back unchanged.
    glm::vec3 local = t->InverseTransformPoint(point);
    glm::vec3 half = box->size * 0.5f;
    return t->TransformPoint(glm::clamp(local, box->center - half, box->center + half));
  }
  if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
    glm::vec3 centre = t->TransformPoint(sphere->center);
    glm::vec3 scale = t->lossyScale();
    // The largest axis scale sets the radius: radius 2 under scale (1, 3, 1) reaches 6.
    float radius = sphere->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    glm::vec3 d = point - centre;
    float len = glm::length(d);
    // Returning inner points as they are also avoids dividing by zero at the centre.
    return len <= radius ? point : centre + d * (radius / len);
  }
  return t->position();
}

}  // namespace

void MOCK_SpeedBarrier::Awake() {
  if (!_collider) _collider = GetComponent<engine::Collider>();
  if (targetRenderer && _material) {
    // The barrier writes to its own copy, so other users of the source material keep their values.
    _mat = std::make_shared<engine::Material>(*_material);
    _mat->floats[_colorHash] = 0.0f;
    targetRenderer->sharedMaterial = _mat;
  }
}

void MOCK_SpeedBarrier::Start() {
  // Instance() never creates an avatar: a barrier in a scene without one stays idle.
  _player = MapPlayerMovement::Instance();
  if (!_player) return;
  _player->OnSpeedProgressChanged += engine::Action<float>(this, &MOCK_SpeedBarrier::OnSpeedProgress);
  _subscribed = true;
  ComputeRequired();
}

// The requirement is a share of the top combo: 2 out of 8 asks for a progress of 0.25.
void MOCK_SpeedBarrier::ComputeRequired() {
  const int maxCombo = _player ? _player->speedBoostMaxCombo : 0;
  // Without a top combo there is no progress to divide by: any combo asks for the top.
  if (maxCombo <= 0)
    _requiredProgress = _comboAmount > 0 ? 1.0f : 0.0f;
  else
    _requiredProgress = static_cast<float>(_comboAmount) / static_cast<float>(maxCombo);
}

// Applies the new requirement at once instead of waiting for the next speed change. It may find
// the avatar before Start has, but it does not subscribe.
void MOCK_SpeedBarrier::ChangeCombos(int n) {
  _comboAmount = n;
  if (!_player) _player = MapPlayerMovement::Instance();
  ComputeRequired();
  OnSpeedProgress(_player ? _player->SpeedProgress() : 0.0f);
}

// Passing, disabling and destroying all lead here, and the flag makes repeated calls harmless.
void MOCK_SpeedBarrier::Unsubscribe() {
  if (!_subscribed) return;
  if (!_player) _player = MapPlayerMovement::Instance();
  if (_player) _player->OnSpeedProgressChanged -= engine::Action<float>(this, &MOCK_SpeedBarrier::OnSpeedProgress);
  _subscribed = false;
}

void MOCK_SpeedBarrier::OnDisable() { Unsubscribe(); }

void MOCK_SpeedBarrier::OnDestroy() {
  Unsubscribe();
  // The blend runs on its own and ends at its next token check; it shares ownership of the
  // material, so its writes stay valid until then.
  if (_lerpRoutine) _lerpRoutine->request_stop();
}

// Sets solidity, collider size and colour from one progress value. A sphere takes only the x part
// of the size as its radius.
void MOCK_SpeedBarrier::OnSpeedProgress(float progress) {
  engine::Collider* collider = _collider.Get();
  if (!collider) {
    gameObject()->SetName("BuggedSpeedBarrier");
    engine::Debug::Log(gameObject()->name());
    return;
  }
  const bool passable = progress >= _requiredProgress;
  collider->SetIsTrigger(passable);
  const glm::vec3 size = passable ? _triggerSize : _nonTriggerSize;
  if (_isBoxShape) {
    if (auto* box = dynamic_cast<engine::BoxCollider*>(collider)) box->size = size;
  } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(collider)) {
    sphere->radius = size.x;
  }
  if (passable) return;
  // Not passable means the requirement is above 0, so the division is safe.
  const float t = std::clamp(progress / _requiredProgress, 0.0f, 1.0f);
  // The running blend is stopped before a new one starts, or both would write the same material
  // value.
  if (_lerpRoutine) _lerpRoutine->request_stop();
  _lerpRoutine.reset();
  if (!_mat) return;
  _lerpRoutine.emplace();
  BlendColour(_mat, t, _lerpRoutine->get_token()).Forget();
}

engine::Task<void> MOCK_SpeedBarrier::BlendColour(std::shared_ptr<engine::Material> mat, float target,
                                                  std::stop_token token) {
  // Starting from the present value lets a blend that replaces another go on without a jump. With
  // progress 0.25 and a requirement of 0.5, the target is 0.5.
  const float start = mat->floats[_colorHash];
  float elapsed = 0.0f;
  while (elapsed < kBlendDuration) {
    if (token.stop_requested()) co_return;
    elapsed += engine::Time::deltaTime();
    mat->floats[_colorHash] = start + (target - start) * std::clamp(elapsed / kBlendDuration, 0.0f, 1.0f);
    co_await engine::NextFrame();
  }
  if (!token.stop_requested()) mat->floats[_colorHash] = target;
}

// The barrier's own collider state picks the outcome: solid gives a hit, trigger lets the player
// through.
void MOCK_SpeedBarrier::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject()->layer() != kPlayerLayer) return;
  engine::Collider* own = _collider.Get();
  if (!own) return;
  if (!own->isTrigger()) {
    engine::Debug::Log("Collide with RB trigger");
    const glm::vec3 a = ClosestPoint(*own, other.transform()->position());
    const glm::vec3 b = ClosestPoint(other, transform()->position());
    // The hit point is estimated as the midpoint between the nearest points of the two colliders,
    // raised by 1.5.
    const glm::vec3 hit = (a + b) * 0.5f + glm::vec3(0.0f, 1.5f, 0.0f);
    if (_mat) _mat->vectors[_hitPointHash] = glm::vec4(hit, 0.0f);
    if (auto* anim = animator.Get()) anim->SetTrigger(_hitHash);
    return;
  }
  if (auto* anim = animator.Get()) anim->SetTrigger(_destroyHash);
  OnPlayerPassBarrier.Invoke();
  // Once passed, later speed changes no longer reach the barrier, so a drop in speed cannot make
  // it solid again.
  Unsubscribe();
}

// The avatar is looked up only here; if there is none yet, Update stays idle until the next
// enable.
void MOCK_BeaconHelper::OnEnable() {
  if (auto* avatar = MapPlayerMovement::Instance()) _player = avatar->transform();
}

void MOCK_BeaconHelper::Update() {
  engine::Transform* beacon = _beacon.Get();
  engine::Transform* player = _player.Get();
  if (!beacon || !player) return;
  const glm::vec3 own = transform()->position();
  const glm::vec2 p{player->position().x, player->position().z};
  const glm::vec2 o{own.x, own.z};
  // Distances are flat, with the vectors' y holding world z. With the player at the origin, radius
  // 10 and this object at (30, 40), d is 50 and the beacon lands at (6, 8), at height 0.
  const glm::vec2 toAnchor = o - p;
  const float d = glm::length(toAnchor);
  if (d <= _radius) {
    beacon->SetPosition({o.x, 0.0f, o.y});
  } else {
    const glm::vec2 at = p + toAnchor / d * _radius;
    beacon->SetPosition({at.x, 0.0f, at.y});
  }
}

void MOCK_BeaconHelper::OnDrawGizmos() {
  engine::Transform* player = _player.Get();
  if (!player) return;
  const glm::vec3 own = transform()->position();
  const glm::vec3 p = player->position();
  const float d = glm::length(glm::vec2(own.x - p.x, own.z - p.z));
  // Green means the beacon sits at this object's position, red that it is held at the circle's
  // edge.
  engine::Gizmos::color = d <= _radius ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1);
  engine::Gizmos::DrawWireSphere({p.x, 0.0f, p.z}, _radius);
}

}  // namespace OmbrelMap
