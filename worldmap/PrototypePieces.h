#pragma once
// Prototype pieces a scene may place on the world map: a barrier the avatar can only run
// through at a given speed-boost combo, a helper that keeps a beacon within reach of the
// player, and a settings record for scattering nature objects.

#include <memory>
#include <optional>
#include <stop_token>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Gizmos.h"

namespace engine {
class Animator;
class Material;
class Renderer;
}  // namespace engine

namespace OmbrelMap {

class MapPlayerMovement;

class MOCK_SpeedBarrier : public engine::MonoBehaviour, public engine::PhysicsMessages {
 public:
  static constexpr float kBlendDuration = 0.75f;

  int _comboAmount = 0;
  glm::vec3 _nonTriggerSize{1.0f};
  glm::vec3 _triggerSize{1.0f};
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::Renderer> targetRenderer;
  engine::Ref<engine::Animator> animator;
  std::shared_ptr<engine::Material> _material;
  engine::Event<> OnPlayerPassBarrier;
  bool _isBoxShape = true;

  void ChangeCombos(int n);
  float requiredProgress() const { return _requiredProgress; }
  // The barrier's own copy of the material.
  const std::shared_ptr<engine::Material>& Mat() const { return _mat; }

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSpeedProgress(float progress);
  void ComputeRequired();
  void Unsubscribe();
  static engine::Task<void> BlendColour(std::shared_ptr<engine::Material> mat, float target, std::stop_token token);

  static constexpr const char* _hitHash = "Hit";
  static constexpr const char* _destroyHash = "Destroy";
  static constexpr const char* _hitPointHash = "_HitPoint";
  static constexpr const char* _colorHash = "_ColorChangeSlider";

  std::shared_ptr<engine::Material> _mat;
  float _requiredProgress = 0.0f;
  engine::Ref<MapPlayerMovement> _player;
  std::optional<std::stop_source> _lerpRoutine;
  bool _subscribed = false;
};

class MOCK_BeaconHelper : public engine::MonoBehaviour, public engine::GizmoDrawer {
 public:
  float _radius = 150.0f;
  engine::Ref<engine::Transform> _player;
  engine::Ref<engine::Transform> _beacon;

  void OnDrawGizmos() override;

 protected:
  void OnEnable() override;
  void Update() override;
};

// Settings for scattering nature objects; nothing reads them yet.
struct NaturePrefabDataModifier {
  engine::Ref<engine::GameObject> prefab;
  bool randomizeRotation = true;
  bool randomizeScale = true;
  float minScale = 0.7f;
  float maxScale = 1.3f;
  int layer = 0;
  float spawnSpacing = 10.0f;
  float padding = 0.0f;
  bool generateOnlyInPadding = false;
  float yOffset = 0.0f;
};

}  // namespace OmbrelMap
