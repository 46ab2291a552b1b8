/*
 * Holds independent components that push values from the scene into materials, animators, particle
 * systems and global shader state. The wall reacts to a collision, the animation helpers act when
 * called, and the others write their values anew each frame. They do not call one another; what
 * links them to the visuals is the property, parameter and keyword names, which must match those
 * used by the shaders and animators.
 */
#include "worldmap/SceneEffects.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace OmbrelMap {

void CollisionWall::Start() {
  engine::Renderer* renderer = targetRenderer.Get();
  if (!renderer || !renderer->sharedMaterial) return;
  // The copy keeps this wall's hit point off other renderers that use the same source material.
  // Without a renderer or material, `material` stays as it was assigned.
  material = std::make_shared<engine::Material>(*renderer->sharedMaterial);
  renderer->sharedMaterial = material;
}

void CollisionWall::OnCollisionEnter(engine::GameObject& other, glm::vec3 contactPoint) {
  if (!other.CompareTag("Player")) return;
  if (material) material->vectors["_HitPoint"] = glm::vec4(contactPoint, 0.0f);
  if (auto* anim = animator.Get()) anim->SetTrigger("Hit");
  // The player's object is not destroyed: the avatar is the run's one controller.
}

void SetParameterAnim::OnAnimationEnd() {
  if (auto* anim = animator.Get()) anim->SetBool("Hit", false);
}

void SetParameterAnim::PlayDestroyParticles() {
  for (auto& ref : destroyParticles)
    if (auto* particles = ref.Get()) particles->Play();
}

void InteractivePatternParticles::Update() {
  auto* particles = _particleSystem.Get();
  if (!_material || !particles) return;
  // Written every frame so the pattern follows a moving particle system.
  _material->vectors["_ParticleOrigin"] = glm::vec4(particles->transform()->position(), 0.0f);
}

void CloudsVolume::Update() {
  const engine::Transform* t = transform();
  const glm::vec3 p = t->position();
  if (cloudsMaterial) {
    cloudsMaterial->floats["_cloudsPosition"] = p.y;
    cloudsMaterial->floats["_cloudsHeight"] = volumeSize;
  }
  // No slices, nothing to draw (and no spacing to divide into).
  if (volumeSamples <= 0) {
    matrices.clear();
    return;
  }
  // With the defaults, 500 / 50 * 0.5 gives a spacing of 5. The top slice then lies 5 * 50 * 0.5 =
  // 125 above the object, and the last, 49 steps down, 120 below it.
  volumeOffset = volumeSize / static_cast<float>(volumeSamples) * 0.5f;
  matrices = std::vector<glm::mat4>(static_cast<std::size_t>(volumeSamples));
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  const glm::vec3 top = p + up * (volumeOffset * static_cast<float>(volumeSamples) * 0.5f);
  // Rotation and scale turn and size each quad around its own centre. The translation is applied
  // after them, so the spacing stays in world units and the stack runs along world y however the
  // object is turned.
  const glm::mat4 rotationScale = glm::mat4_cast(t->rotation()) * glm::scale(glm::mat4(1.0f), t->localScale());
  for (int i = 0; i < volumeSamples; ++i) {
    const glm::vec3 position = top - up * (volumeOffset * static_cast<float>(i));
    // The member keeps the last slice's matrix after the loop.
    matrix = glm::translate(glm::mat4(1.0f), position) * rotationScale;
    matrices[static_cast<std::size_t>(i)] = matrix;
    if (quadMesh) engine::Graphics::DrawMesh(quadMesh, matrix, cloudsMaterial, 0);
  }
  if (quadMesh) engine::Graphics::DrawMeshInstanced(quadMesh, 0, cloudsMaterial, matrices);
}

// Shader globals are shared by the whole scene, so with several of these components the last to
// update wins. The keyword is also switched off explicitly, since it would otherwise stay on after
// showWind is cleared.
void EnvironmentManager::Update() {
  engine::Shader::SetGlobalFloat("WindPower", baseWindPower);
  engine::Shader::SetGlobalFloat("WindSpeed", baseWindSpeed);
  engine::Shader::SetGlobalFloat("WindBurstsPower", burstsPower);
  engine::Shader::SetGlobalFloat("WindBurstsSpeed", burstsSpeed);
  engine::Shader::SetGlobalFloat("WindBurstsScale", burstsScale);
  engine::Shader::SetGlobalFloat("MicroPower", microPower);
  engine::Shader::SetGlobalFloat("MicroSpeed", microSpeed);
  engine::Shader::SetGlobalFloat("MicroFrequency", microFrequency);
  engine::Shader::SetGlobalFloat("GrassRenderDist", renderDistance);
  if (showWind)
    engine::Shader::EnableKeyword(kWindDebugKeyword);
  else
    engine::Shader::DisableKeyword(kWindDebugKeyword);
}

}  // namespace OmbrelMap
