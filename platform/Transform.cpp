// Transform hierarchy and poses.

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Debug.h"
#include "platform/World.h"

namespace engine {

glm::quat Euler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Quaternion products act right to left. With 90 degrees about x and z, (1,0,0) goes to (0,1,0)
  // by z, then to (0,0,1) by x.
  return qy * qx * qz;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Setting the same parent again changes nothing, sibling order included.
  if (parent == parent_) return;
  // IsChildOf walks up from the proposed parent. A loop in the chain would keep root() and the
  // recursive pose getters from ever ending.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Debug::LogError("Cannot make '" + name() + "' a child of itself or of one of its descendants");
    return;
  }
  if (parent && !parent->IsAlive()) return;
  GameObject* go = gameObject();
  // Active state and world pose are read before relinking, because they depend on the old chain of
  // parents.
  const bool wasActive = go->activeInHierarchy();
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();

  if (parent_) {
    auto& ch = parent_->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  } else {
    Lifecycle::DetachFromScene(go);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    Lifecycle::SetSceneRecursive(go, parent->gameObject()->scene().handle());
  } else {
    // An object that becomes a root stays in the scene it is already in.
    Lifecycle::AttachToScene(go, go->scene().handle());
  }

  // When this is false the local values stay as they are, so the object takes up the same offset
  // relative to its new parent.
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    if (parent) {
      glm::vec3 ps = parent->lossyScale();
      // World scale 6 under a parent scaled by 2 gives local scale 3. An axis where the parent's
      // scale is 0 gets 0 instead of a division by zero.
      localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localScale_ = ws;
    }
  }

  // Activation is handled last, once links, scene and pose are final. At most one of the two calls
  // runs, and neither does if the state is unchanged.
  const bool nowActive = go->activeInHierarchy();
  if (wasActive && !nowActive) Lifecycle::HierarchyDeactivated(go);
  if (!wasActive && nowActive) Lifecycle::HierarchyActivated(go);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Takes the first living match at each level and never backtracks: for "a/b", only the first child
// named "a" is searched for "b". An empty path gives nullptr, since the walk never leaves this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->IsAlive() && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Counts a transform as a child of itself, because the walk starts at this.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    auto roots = gameObject()->scene().GetRootGameObjects();
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == gameObject()) return static_cast<int>(i);
    return 0;
  }
  auto& ch = parent_->children_;
  return static_cast<int>(std::find(ch.begin(), ch.end(), this) - ch.begin());
}

// Scale applies first, then rotation, then translation: with scale 2, no rotation and offset
// (5,0,0), the point (1,0,0) lands at (7,0,0).
static glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
  m *= glm::mat4_cast(r);
  m = glm::scale(m, s);
  return m;
}

// Rebuilt up to the root on every call, with nothing cached, so the cost grows with depth.
glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  // An object's own rotation and scale don't move its origin, so the parent's matrix is enough.
  return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const glm::quat& world) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// A per-axis product that leaves rotations out, so it is only approximate when a rotated child
// sits under a non-uniformly scaled parent.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
// Directions ignore position and scale, so their length is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
// Multiplying on the right turns the object about its own axes.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation_ * Euler(eulerDegrees)); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // An up vector within about 0.8 degrees of the view line can't define a roll. With the default
  // up, looking straight up or down uses +z instead.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  SetRotation(glm::quatLookAtLH(dir, up));
}

}  // namespace engine
