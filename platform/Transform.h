#pragma once
// Position, rotation and scale of a game object, in a parent/child hierarchy. World
// values are computed from the chain of parents when asked for. Axes: +z forward,
// +y up, +x right.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace engine {

// Rotation from Euler angles in degrees, applied z, then x, then y.
glm::quat Euler(const glm::vec3& degrees);

class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Re-parents (nullptr: to the scene root). With worldPositionStays the world pose is
  // kept. Refuses (logs an error) to make an object its own ancestor. The object moves
  // to its new parent's scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Direct child by name, or a path "a/b/c" of names; nullptr if none.
  Transform* Find(std::string_view name) const;
  const std::vector<Transform*>& children() const { return children_; }
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;

  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) { localScale_ = s; }

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 lossyScale() const;

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  void Translate(const glm::vec3& delta);  // in world space
  void Rotate(const glm::vec3& eulerDegrees);  // in local space
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

 private:
  friend class GameObject;
  friend struct Lifecycle;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

}  // namespace engine
