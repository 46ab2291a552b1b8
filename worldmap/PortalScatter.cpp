/*
 * Draws a random angle and distance around each tagged object until the point falls outside its
 * bounds, then places a copy there. The first copy that throws is logged and ends the whole pass,
 * keeping those already made.
 */
#include "worldmap/PortalScatter.h"

#include <cmath>
#include <exception>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Contacts.h"
#include "platform/render/MeshRenderer.h"

namespace {

// The object's renderer box, else its collider's, else an empty box at its position.
engine::Bounds BoundsOf(engine::GameObject& go) {
  if (auto* r = go.GetComponent<engine::Renderer>()) return r->bounds();
  if (auto* c = go.GetComponent<engine::Collider>()) return engine::ColliderBounds(*c);
  return engine::Bounds(go.transform()->position(), glm::vec3(0.0f));
}

}  // namespace

void PortalSpawnerPrototipe::Start() {
  if (!portalPrefab || portalsPerBuilding <= 0) return;
  for (auto* building : engine::GameObject::FindGameObjectsWithTag(buildingTag)) {
    glm::vec3 p = building->transform()->position();
    engine::Bounds bounds = BoundsOf(*building);
    for (int i = 0; i < portalsPerBuilding; ++i) {
      glm::vec3 at{0.0f};
      // If every draw lands inside the box, the last one is used anyway, so the loop is bounded
      // even when the ring lies wholly within it.
      for (int draw = 0; draw < kMaxDraws; ++draw) {
        float a = static_cast<float>(engine::Random::Range(0, 360)) * glm::pi<float>() / 180.0f;
        float r = engine::Random::Range(minDistance, maxDistance);
        // The ring is flat at the object's own height: angle 90 and distance 7 give a point 7
        // units along z.
        at = {p.x + std::cos(a) * r, p.y, p.z + std::sin(a) * r};
        if (!bounds.Contains(at)) break;
      }
      try {
        auto* copy = engine::Instantiate(portalPrefab, nullptr);
        copy->transform()->SetPosition(at);
        copy->transform()->SetRotation(glm::quat(1, 0, 0, 0));
        _spawned.emplace_back(copy);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return;
      }
    }
  }
}
