/*
 * Records gizmo draws in one process-wide list. DrawPass empties it and then has the active
 * drawers add to it, so Draws gives the latest pass plus whatever was drawn since.
 */
#include "platform/render/Gizmos.h"

#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {

namespace {
std::vector<GizmoDraw>& Recorded() {
    static std::vector<GizmoDraw> draws;
    return draws;
}
}  // namespace

Color Gizmos::color = Color::white();

void Gizmos::DrawLine(glm::vec3 from, glm::vec3 to) {
    // The colour is copied into the record, so changing it later affects only the draws that
    // follow.
    Recorded().push_back({GizmoKind::Line, color, from, to, glm::vec3(0.0f), 0.0f});
}

void Gizmos::DrawWireSphere(glm::vec3 center, float radius) {
    Recorded().push_back({GizmoKind::WireSphere, color, center, glm::vec3(0.0f), glm::vec3(0.0f), radius});
}

void Gizmos::DrawWireCube(glm::vec3 center, glm::vec3 size) {
    Recorded().push_back({GizmoKind::WireCube, color, center, glm::vec3(0.0f), size, 0.0f});
}

void Gizmos::DrawPass() {
    Clear();
    for (MonoBehaviour* b : Object::FindObjectsOfType<MonoBehaviour>(false)) {
        // GizmoDrawer is not derived from MonoBehaviour, so the cast looks across to the
        // component's other base and gives null where there is none.
        auto* drawer = dynamic_cast<GizmoDrawer*>(b);
        if (!drawer || !b->isActiveAndEnabled()) continue;
        // The colour is not reset between drawers: what one sets carries over to the next.
        drawer->OnDrawGizmos();
    }
}

const std::vector<GizmoDraw>& Gizmos::Draws() { return Recorded(); }

void Gizmos::Clear() {
    Recorded().clear();
    color = Color::white();
}

}  // namespace engine
