/*
 * Looks up the nearest road point on every gizmo pass and draws nothing when there is no road
 * layer or no hit.
 */
#include "citylayers/ShowNearestRoad.h"

#include "citylayers/MapRoads.h"

#include "platform/Transform.h"

void ShowNearestRoad::OnDrawGizmos() {
    Metrofab::Layers::MapRoads* roads = Metrofab::Layers::MapRoads::Get();
    if (!roads) return;
    const glm::vec3 p = transform()->position();
    glm::vec2 closest(0.0f);
    if (!roads->GetNearestRoad({p.x, p.z}, closest, true)) return;
    engine::Gizmos::color = engine::Color{1, 0, 0, 1};
    // closest.y is world z; using the object's own height keeps the line level.
    engine::Gizmos::DrawLine(p, {closest.x, p.y, closest.y});
}
