#pragma once
// Small scene components that feed the world map's scenery shaders, animators and particle
// systems: a wall that reacts to the avatar's hits, animation-event helpers, the particle
// origin of a pattern shader, the stacked cloud slices and the global wind settings.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace OmbrelMap {

class CollisionWall : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Renderer> targetRenderer;
  engine::Ref<engine::Animator> animator;
  // Replaced on the first frame by the renderer's own copy.
  std::shared_ptr<engine::Material> material;

  // A physical collision with `other`, first contact at `contactPoint`. Only the player
  // counts; the wall marks the hit and plays its reaction, and leaves the player alone.
  void OnCollisionEnter(engine::GameObject& other, glm::vec3 contactPoint);

 protected:
  void Start() override;
};

class SetParameterAnim : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<engine::ParticleSystem>> destroyParticles;

  void OnAnimationEnd();
  void PlayDestroyParticles();
};

class InteractivePatternParticles : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::Material> _material;
  engine::Ref<engine::ParticleSystem> _particleSystem;

 protected:
  void Update() override;
};

// The clouds: a stack of horizontal quads drawn with one material, each slice once on its own
// and once more in one instanced batch.
class CloudsVolume : public engine::MonoBehaviour {
 public:
  int volumeSamples = 50;
  float volumeSize = 500.0f;
  float volumeOffset = 0.0f;
  std::shared_ptr<engine::Mesh> quadMesh;
  std::shared_ptr<engine::Material> cloudsMaterial;
  glm::mat4 matrix{1.0f};
  std::vector<glm::mat4> matrices;

 protected:
  void Update() override;
};

class EnvironmentManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* kWindDebugKeyword = "_WINDDEBUGVIEW_ON";

  float baseWindPower = 3.0f;
  float baseWindSpeed = 1.0f;
  float burstsPower = 0.5f;
  float burstsSpeed = 5.0f;
  float burstsScale = 10.0f;
  float microPower = 0.1f;
  float microSpeed = 1.0f;
  float microFrequency = 3.0f;
  float renderDistance = 30.0f;
  bool showWind = false;

 protected:
  void Update() override;
};

}  // namespace OmbrelMap
