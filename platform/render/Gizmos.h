#pragma once
// The editor's scene-view drawing, recorded: lines, wire spheres and wire cubes in world
// space with the colour in force when each was asked for. Components that draw in the
// scene-view pass implement GizmoDrawer; Gizmos::DrawPass calls every active one.

#include "platform/render/Color.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

enum class GizmoKind { Line, WireSphere, WireCube };

struct GizmoDraw {
    GizmoKind kind = GizmoKind::Line;
    Color color = Color::white();
    glm::vec3 from{0.0f};  // line start, sphere or cube centre
    glm::vec3 to{0.0f};    // line end
    glm::vec3 size{0.0f};  // cube size
    float radius = 0.0f;   // sphere radius
};

class GizmoDrawer {
public:
    virtual ~GizmoDrawer() = default;
    virtual void OnDrawGizmos() = 0;
};

class Gizmos {
public:
    // The colour of the following draws; white at the start of every pass.
    static Color color;

    static void DrawLine(glm::vec3 from, glm::vec3 to);
    static void DrawWireSphere(glm::vec3 center, float radius);
    static void DrawWireCube(glm::vec3 center, glm::vec3 size);

    // One scene-view pass: forgets the previous draws, resets the colour, then calls
    // OnDrawGizmos of every active and enabled component that draws.
    static void DrawPass();

    static const std::vector<GizmoDraw>& Draws();
    static void Clear();
};

}  // namespace engine
