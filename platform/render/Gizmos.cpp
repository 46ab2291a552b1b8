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
    GizmoDraw d;
    d.kind = GizmoKind::Line;
    d.color = color;
    d.from = from;
    d.to = to;
    Recorded().push_back(d);
}

void Gizmos::DrawWireSphere(glm::vec3 center, float radius) {
    GizmoDraw d;
    d.kind = GizmoKind::WireSphere;
    d.color = color;
    d.from = center;
    d.radius = radius;
    Recorded().push_back(d);
}

void Gizmos::DrawWireCube(glm::vec3 center, glm::vec3 size) {
    GizmoDraw d;
    d.kind = GizmoKind::WireCube;
    d.color = color;
    d.from = center;
    d.size = size;
    Recorded().push_back(d);
}

void Gizmos::DrawPass() {
    Clear();
    for (MonoBehaviour* b : Object::FindObjectsOfType<MonoBehaviour>(false)) {
        auto* drawer = dynamic_cast<GizmoDrawer*>(b);
        if (!drawer || !b->isActiveAndEnabled()) continue;
        drawer->OnDrawGizmos();
    }
}

const std::vector<GizmoDraw>& Gizmos::Draws() { return Recorded(); }

void Gizmos::Clear() {
    Recorded().clear();
    color = Color::white();
}

}  // namespace engine
